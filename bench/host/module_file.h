// A gauge module loaded into the bench's process: its symbols, image range and bitmaps.
#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/host/memory.h"
#include "bench/host/picture.h"

namespace bench {

// A fault in a module, a layout or a flight, or a misuse of the bench: one line for the user.
struct BenchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using SoundFunction = int(__attribute__((stdcall))*)(const char* path, void* module, uint32_t flags);

class ModuleFile {
public:
    // Loads the module at `path`; throws BenchError naming the file when it cannot be loaded.
    // The file is read once, and checked in those bytes; the system loader maps a private copy of
    // them, never the file, so that nothing done to the file afterwards reaches the running code.
    // `slot` is the module's in the breadcrumb, for the message should its own code stop as the
    // system loader starts or ends it.
    static std::unique_ptr<ModuleFile> open(const std::string& path, uint16_t slot = 0);
    // The same for the bytes of the file at `path` as read before.
    static std::unique_ptr<ModuleFile> open(const std::string& path, const std::vector<uint8_t>& bytes,
                                            uint16_t slot = 0);
    virtual ~ModuleFile() = default;

    // Address of an exported data symbol, or 0.
    virtual Address symbol(const char* name) const = 0;
    virtual const ImageRange& range() const = 0;
    // The 8-bit picture with resource id `id`, or nothing with the reason in `error`.
    virtual std::optional<Picture> bitmap(uint32_t id, std::string& error) const = 0;
    // Sends the module's calls of the system sound service to `sound`.
    virtual void route_sound(SoundFunction sound) = 0;

    const std::string& path() const { return path_; }
    // The file name without folder and extension: how layouts and art folders name a module.
    const std::string& stem() const { return stem_; }

protected:
    explicit ModuleFile(const std::string& path);
    uint16_t slot_ = 0;

private:
    std::string path_;
    std::string stem_;
};

} // namespace bench
