// Linux modules: shared objects checked, then loaded with dlopen from a private copy; bitmaps from
// the art folder beside them.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// The module's bytes as they were checked, in sealed memory of the bench's own that no one can
// write, grow or shrink: what the loader maps, so that a build overwriting the module's file in
// place, cutting it short or filling it with garbage cannot reach the code that runs. The loader
// opens it through a link of the module's file name, in a folder made for this load alone (named
// by the process and a count, so that no two loads of a process share a name): that name is what
// the loader keeps, and what messages about the module's code give.
class PrivateCopy {
public:
    PrivateCopy(const std::string& path, const std::vector<uint8_t>& bytes) : path_(path) {
        fd_ = memfd_create("bench-module", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        size_t written = 0;
        while (fd_ >= 0 && written < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        constexpr int kSealed = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;
        if (fd_ < 0 || written != bytes.size() || fcntl(fd_, F_ADD_SEALS, kSealed) != 0)
            fail("cannot hold its bytes");
        static int made = 0;
        const char* temp = std::getenv("TMPDIR");
        const std::string base =
            std::string(temp && *temp ? temp : "/tmp") + "/bench-module-" + std::to_string(getpid()) + "-";
        for (int tries = 0; tries < kFolderTries && folder_.empty(); ++tries) {
            const std::string folder = base + std::to_string(++made);
            if (mkdir(folder.c_str(), 0700) == 0)
                folder_ = folder;
        }
        if (folder_.empty())
            fail("cannot make a folder " + base + "N");
        const size_t slash = path.find_last_of('/');
        link_ = folder_ + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
        if (symlink(("/proc/self/fd/" + std::to_string(fd_)).c_str(), link_.c_str()) != 0) {
            link_.clear();
            fail("cannot make a link in " + folder_);
        }
    }
    // Once the loader has mapped it (or failed to), neither the link nor the descriptor is needed.
    ~PrivateCopy() { remove(); }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const std::string& name() const { return link_; }
    // A loader's message with the copy's name given as the module's file.
    std::string as_module(std::string text) const {
        for (size_t at = text.find(link_); !link_.empty() && at != std::string::npos;
             at = text.find(link_, at + path_.size()))
            text.replace(at, link_.size(), path_);
        return text;
    }

private:
    static constexpr int kFolderTries = 100;
    void remove() {
        if (!link_.empty())
            unlink(link_.c_str());
        if (!folder_.empty())
            rmdir(folder_.c_str());
        if (fd_ >= 0)
            ::close(fd_);
    }
    [[noreturn]] void fail(const std::string& what) {
        const std::string why = std::strerror(errno);
        remove();
        throw BenchError(path_ + ": cannot make the private copy the bench loads it from (" + what + ": " +
                         why + ")");
    }
    std::string path_;
    int fd_ = -1;
    std::string folder_, link_;
};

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

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path, const std::vector<uint8_t>& bytes,
                                             uint16_t slot) {
    // What the loader would read is checked in the bytes read, and the loader is given those bytes
    // alone: a malformed file must not reach it, nor a file changed since.
    if (std::string why = check_elf_image(bytes); !why.empty())
        throw BenchError(path + ": not a loadable module (" + why + ")");
    void* handle = nullptr;
    std::string stopped, refused;
    {
        const PrivateCopy copy(path, bytes);
        // The loader runs the module's constructors: its own code, contained.
        const Site constructors = {slot, 0, -1, -1, What::Constructors, 0, 0, 0};
        stopped = contain("opening the module", [&] {
            const CallMark mark(constructors);
            handle = dlopen(copy.name().c_str(), RTLD_NOW | RTLD_LOCAL);
        });
        if (!handle && stopped.empty()) {
            const char* why = dlerror();
            refused = copy.as_module(why ? why : "unknown reason");
        }
    }
    if (!stopped.empty())
        throw BenchError(path + ": " + stop_where() + ": " + stopped);
    if (!handle)
        throw BenchError(path + ": not a loadable module (" + refused + ")");
    auto module = std::make_unique<PosixModule>(path, slot, handle);
    if (module->range().segments.empty())
        throw BenchError(path + ": the loader gives no segments for it");
    return module;
}

} // namespace bench
