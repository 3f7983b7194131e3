// Checking a 32-bit shared object as the system loader will read it, before it is handed over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// "" when the loader can map and link the file without reading past it or outside what it
// maps: program headers, segments, the dynamic section and what it points at (strings, symbols,
// hash tables, relocations, version records, initialisers). Otherwise what is wrong.
std::string check_elf_image(const std::vector<uint8_t>& bytes);

} // namespace bench
