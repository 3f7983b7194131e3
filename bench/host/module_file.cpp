// Platform-independent part of a loaded module.
#include "bench/host/module_file.h"

namespace bench {

ModuleFile::ModuleFile(const std::string& path) : path_(path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    stem_ = dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace bench
