// Reading a Windows module file as the loader sees it: machine, exports, imports, bitmap resources.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct PeImport {
    std::string dll;
    std::vector<std::string> functions;
};

struct PeBitmap {
    uint32_t id;
    std::vector<uint8_t> dib;  // the resource's bytes: info header, palette, bits
};

struct PeFile {
    uint16_t machine = 0;
    bool is_dll = false;
    bool pe32 = false;  // 32-bit optional header
    std::vector<std::string> exports;
    std::vector<PeImport> imports;
    std::vector<PeBitmap> bitmaps;
};

// "" when the Windows loader can map the image without reading past the file or outside what it
// maps: headers, sections, data directories, imports, base relocations, TLS callbacks and the
// entry point. Otherwise what is wrong.
std::string check_pe_image(const std::vector<uint8_t>& bytes);

// Reads the file at `path`; nothing, with the reason in `error`, when it is not a PE image.
std::optional<PeFile> read_pe_file(const std::string& path, std::string& error);

} // namespace bench
