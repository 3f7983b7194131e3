// Linux modules: shared objects loaded with dlopen, bitmaps from the art folder beside them.
#include <dlfcn.h>
#include <link.h>

#include "bench/module_file.h"

namespace bench {
namespace {

// Loads a shared object and works out the address span its segments take up in memory. open() gets
// the handle from dlopen, the constructor asks the dynamic linker for the load base, and
// find_range walks the loaded objects until one has that base, with Search carrying the base in
// and the range out. Bitmaps are read as numbered .bmp files from a folder beside the module that
// bears its stem. The object owns the handle and closes it on destruction, so addresses from
// symbol() must not be used after that.
struct Search {
    ElfW(Addr) base;
    ImageRange range;
    bool found;
};

int find_range(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    if (info->dlpi_addr != search->base)
        return 0;
    // Starting with begin at the top and end at 0 lets the first PT_LOAD segment set both; with no
    // such segment begin stays above end and found stays false.
    Address begin = UINT32_MAX, end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        const Address lo = static_cast<Address>(info->dlpi_addr + ph.p_vaddr);
        begin = std::min(begin, lo);
        end = std::max(end, static_cast<Address>(lo + ph.p_memsz));
    }
    search->range = {begin, end};
    search->found = begin < end;
    // A nonzero return ends dl_iterate_phdr's walk, while the 0 above asks for the next object.
    return 1;
}

class PosixModule final : public ModuleFile {
public:
    PosixModule(const std::string& path, void* handle) : ModuleFile(path), handle_(handle) {
        link_map* map = nullptr;
        Search search{0, {}, false};
        if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map) {
            search.base = map->l_addr;
            dl_iterate_phdr(find_range, &search);
        }
        range_ = search.range;
        const size_t slash = path.find_last_of('/');
        art_dir_ = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + stem();
    }
    ~PosixModule() override { dlclose(handle_); }

    Address symbol(const char* name) const override {
        return address_of(dlsym(handle_, name));
    }
    ImageRange range() const override { return range_; }
    std::optional<Picture> bitmap(uint32_t id, std::string& error) const override {
        return read_bmp_file(art_dir_ + "/" + std::to_string(id) + ".bmp", error);
    }
    // The module's undefined PlaySoundA binds to the bench's own, which records every call.
    void route_sound(SoundFunction) override {}

private:
    void* handle_;
    ImageRange range_;
    std::string art_dir_;
};

} // namespace

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path) {
    // A bare file name would make dlopen search the library path instead of opening the file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes an unresolved function fail here, not at its first call; RTLD_LOCAL keeps the
    // module's symbols from serving modules loaded later.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw BenchError(path + ": not a loadable module (" + (why ? why : "unknown reason") + ")");
    }
    return std::make_unique<PosixModule>(path, handle);
}

} // namespace bench
