// Output folders, BMP files and resource scripts of the generated art.
#include "art/output.h"

#include <algorithm>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace art {

// Groups the recipes by module, then checks, draws and writes one module at a time in name order.
// Sorting by id gives the script its order and puts equal ids side by side, where the search for
// neighbours finds them. The lists hold pointers into the caller's recipes, which must stay in
// place during the call. The first failure ends the run, and what was written before it stays on
// disk.
bool write_art(const std::filesystem::path& out_dir, std::span<const Recipe> recipes, std::string& error) {
    std::map<std::string, std::vector<const Recipe*>> modules;
    for (const Recipe& recipe : recipes)
        modules[recipe.module].push_back(&recipe);

    for (auto& [module, pictures] : modules) {
        std::sort(pictures.begin(), pictures.end(),
                  [](const Recipe* a, const Recipe* b) { return a->picture.id < b->picture.id; });
        const auto repeated =
            std::adjacent_find(pictures.begin(), pictures.end(), [](const Recipe* a, const Recipe* b) {
                return a->picture.id == b->picture.id;
            });
        if (repeated != pictures.end()) {
            error = module + " has two pictures with id " + std::to_string((*repeated)->picture.id);
            return false;
        }

        // An absolute path keeps the script independent of the folder the resource compiler runs
        // in.
        const std::filesystem::path folder = std::filesystem::absolute(out_dir / module).lexically_normal();
        std::error_code failure;
        std::filesystem::create_directories(folder, failure);
        if (failure) {
            error = "cannot create " + folder.string() + ": " + failure.message();
            return false;
        }

        std::string script;
        for (const Recipe* recipe : pictures) {
            const auto bmp = folder / (std::to_string(recipe->picture.id) + ".bmp");
            // The path stands between quotes in the script, so a quote within it would end the
            // name early.
            if (bmp.generic_string().find('"') != std::string::npos) {
                error = "a resource script cannot name " + bmp.string();
                return false;
            }
            if (!write_file(bmp, encode_bmp(render(*recipe)), error))
                return false;
            script += std::to_string(recipe->picture.id) + " BITMAP \"" + bmp.generic_string() + "\"\n";
        }
        // Written after the module's pictures, so a new script names only bitmaps that were
        // written.
        if (!write_file(folder / (module + ".rc"), {script.begin(), script.end()}, error))
            return false;
    }
    return true;
}

} // namespace art
