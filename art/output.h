// Writing the art of every module: its BMPs and the resource script that names them.
#pragma once
#include <filesystem>
#include <span>
#include <string>

#include "art/recipe.h"

namespace art {

// Writes out_dir/<module>/<id>.bmp for every recipe and out_dir/<module>/<module>.rc with one
// line `<id> BITMAP "<absolute path>"` per picture, ids ascending, paths with forward slashes.
// Returns false with the reason in `error` when a module repeats an id or a file cannot be written.
bool write_art(const std::filesystem::path& out_dir, std::span<const Recipe> recipes, std::string& error);

} // namespace art
