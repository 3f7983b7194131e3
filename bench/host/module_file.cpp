// Platform-independent part of a loaded module.
#include "bench/host/module_file.h"

#include "bench/host/files.h"

namespace bench {

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path, uint16_t slot) {
    return open(path, read_regular_file(path, kMaxModuleFileBytes), slot);
}

ModuleFile::ModuleFile(const std::string& path) : path_(path) {
    // Either slash ends the folder on every platform, so a backslash inside a Linux file name cuts
    // it too.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched after the folder is cut, so its dots don't count: v1.2/gauge gives gauge, and
    // v1.2/gauge.1.so gives gauge.1.
    const size_t dot = name.find_last_of('.');
    stem_ = dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace bench
