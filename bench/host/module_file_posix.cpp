// Linux modules: shared objects checked, then loaded with dlopen; bitmaps from the art folder beside them.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>

#include "bench/host/breadcrumb.h"
#include "bench/host/elf_file.h"
#include "bench/host/files.h"
#include "bench/host/guard.h"
#include "bench/host/module_file.h"

namespace bench {
namespace {

struct Search {
    ElfW(Addr) base;
    ImageRange range;
    bool found;
};

// The module's mapped segments from its program headers; the part that is made read-only after
// relocation is a segment of its own.
int find_range(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    if (info->dlpi_addr != search->base)
        return 0;
    ImageRange& range = search->range;
    Segment relro;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        const Address lo = static_cast<Address>(info->dlpi_addr + ph.p_vaddr);
        if (ph.p_type == PT_LOAD && ph.p_memsz > 0)
            range.segments.push_back({lo, static_cast<Address>(lo + ph.p_memsz), (ph.p_flags & PF_W) != 0,
                                      (ph.p_flags & PF_X) != 0});
        if (ph.p_type == PT_GNU_RELRO)
            relro = {lo, static_cast<Address>(lo + ph.p_memsz), false, false};
    }
    std::sort(range.segments.begin(), range.segments.end(),
              [](const Segment& a, const Segment& b) { return a.begin < b.begin; });
    if (relro.end > relro.begin) {
        std::vector<Segment> split;
        for (const Segment& s : range.segments) {
            if (relro.begin >= s.end || relro.end <= s.begin) {
                split.push_back(s);
                continue;
            }
            if (s.begin < relro.begin)
                split.push_back({s.begin, relro.begin, s.writable, s.executable});
            split.push_back(
                {std::max(s.begin, relro.begin), std::min(s.end, relro.end), false, s.executable});
            if (relro.end < s.end)
                split.push_back({relro.end, s.end, s.writable, s.executable});
        }
        range.segments = split;
    }
    search->found = !range.segments.empty();
    if (search->found) {
        range.begin = range.segments.front().begin;
        range.end = range.segments.back().end;
    }
    return 1;
}

class PosixModule final : public ModuleFile {
public:
    PosixModule(const std::string& path, uint16_t slot, void* handle) : ModuleFile(path), handle_(handle) {
        slot_ = slot;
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
    ~PosixModule() override {
        // A module's finalisers are its own code: a fault in them is contained like any other.
        void* handle = handle_;
        const Site finalisers = {slot_, 0, -1, -1, What::Finalisers, 0, 0, 0};
        contain("unloading the module", [&] {
            const CallMark mark(finalisers);
            dlclose(handle);
        });
    }

    Address symbol(const char* name) const override {
        return address_of(dlsym(handle_, name));
    }
    const ImageRange& range() const override { return range_; }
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

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path, uint16_t slot) {
    // What the loader would read is checked first: a malformed file must not reach it.
    if (std::string why = check_elf_image(read_regular_file(path, kMaxModuleFileBytes)); !why.empty())
        throw BenchError(path + ": not a loadable module (" + why + ")");
    // A bare file name would make dlopen search the library path instead of opening the file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = nullptr;
    // The loader runs the module's constructors: its own code, contained.
    const Site constructors = {slot, 0, -1, -1, What::Constructors, 0, 0, 0};
    const std::string stopped = contain("opening the module", [&] {
        const CallMark mark(constructors);
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    });
    if (!stopped.empty())
        throw BenchError(path + ": " + stop_where() + ": " + stopped);
    if (!handle) {
        const char* why = dlerror();
        throw BenchError(path + ": not a loadable module (" + (why ? why : "unknown reason") + ")");
    }
    auto module = std::make_unique<PosixModule>(path, slot, handle);
    if (module->range().segments.empty())
        throw BenchError(path + ": the loader gives no segments for it");
    return module;
}

} // namespace bench
