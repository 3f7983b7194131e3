// The font files the art draws with: named by path, checked to be the very files, loaded by FreeType.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

namespace art {

// One font file as Debian installs it, and what the art expects to find there.
struct FontFile {
    const char* path;
    const char* package; // the Debian package that installs it
    const char* name;    // family and style, as the file names itself
    double version;      // the file's own font revision
    uintmax_t size_bytes;
    uint64_t checksum; // FNV-1a, 64 bits, of the whole file
};

// The file drawn for a weight and width.
const FontFile& font_file(bool bold, bool condensed);

// FNV-1a (64 bits) of the bytes: what a font file's checksum is.
uint64_t fnv1a64(const std::string& bytes);

// Reads and checks the file and opens its face; on a missing, unreadable or different file, null and
// one line naming the file, what is wrong, and the package that provides it.
cairo_font_face_t* open_font(const FontFile& file, std::string& error);

// Opens every font file once (the first call does); false with open_font's line for the first that fails.
bool load_fonts(std::string& error);

// The loaded face for a weight and width; throws std::runtime_error with load_fonts's line.
cairo_font_face_t* font_face(bool bold, bool condensed);

// The drawing libraries (cairo, pixman, FreeType) whose versions are not Debian 12's, with theirs,
// as "cairo 1.18.0 where Debian 12 has 1.16.0"; empty when all are. Other versions may set other pixels.
std::string other_library_versions();

} // namespace art
