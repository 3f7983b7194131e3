// The art's font files by path, checked by size and checksum, opened by FreeType without fontconfig.
#include "art/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include <pixman.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace art {
namespace {

// Opens the four font files the art is drawn with and hands them out as cairo faces. The first
// call to load_fonts or font_face makes loaded_fonts run open_font on each file in turn, which
// reads it, checks its size and checksum and ties its bytes to the cairo face. The result is
// shared by all later calls, including a failure: load_fonts reports its text and font_face throws
// it. Calling load_fonts first therefore lets a program report a bad font without an exception
// from font_face.
constexpr const char* kDejaVuRelease = "2.37-6"; // Debian 12's fonts-dejavu-core and fonts-dejavu-extra

// Indexed by face_index: regular, bold, condensed, condensed bold.
const std::array<FontFile, 4> kFontFiles = {{
    // clang-format off
    // path                                                           package               name                          version size_bytes checksum
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",               "fonts-dejavu-core",  "DejaVu Sans Book",           2.37,   759720,    0xadadfef763426946},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",          "fonts-dejavu-core",  "DejaVu Sans Bold",           2.37,   708920,    0x1b3be1b9d0324063},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",      "fonts-dejavu-extra", "DejaVu Sans Condensed",      2.37,   682828,    0x96ef73344f338b1d},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra", "DejaVu Sans Condensed Bold", 2.37,   667844,    0xcc1a15ac2d1f6b49},
    // clang-format on
}};

// Regular is 0, bold 1, condensed 2 and condensed bold 3. Both kFontFiles and the loaded faces are
// indexed this way, so their order must not change on its own.
size_t face_index(bool bold, bool condensed) { return (condensed ? 2 : 0) + (bold ? 1 : 0); }

// FreeType with its default modules and none of the properties that FREETYPE_PROPERTIES in the
// environment would set (FT_Init_FreeType reads it), so that no setting of the machine's changes a glyph.
FT_Library freetype() {
    // Static because the library keeps a pointer to this record and calls through it for as long
    // as it lives. The fields are the user pointer, then allocate, free and reallocate; the old
    // size passed to the last is not needed by realloc.
    static FT_MemoryRec_ memory = {
        nullptr,
        [](FT_Memory, long size_bytes) { return std::malloc(static_cast<size_t>(size_bytes)); },
        [](FT_Memory, void* block) { std::free(block); },
        [](FT_Memory, long, long size_bytes, void* block) {
            return std::realloc(block, static_cast<size_t>(size_bytes));
        },
    };
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_New_Library(&memory, &made) != 0)
            throw std::runtime_error("FreeType cannot start");
        // A library made by FT_New_Library has no modules, so without this call it could open no
        // font.
        FT_Add_Default_Modules(made);
        return made;
    }();
    return library;
}

// A face and the bytes it reads, let go together when cairo lets go of the face.
struct HeldFace {
    // FreeType reads the font from this memory without copying it, so the bytes must neither
    // change nor move while the face is open.
    std::string bytes;
    FT_Face face = nullptr;
    // Runs before the members are destroyed, so the face is closed while its bytes still exist.
    ~HeldFace() {
        if (face)
            FT_Done_Face(face);
    }
};
// Cairo tells user data apart by the key's address; its contents do not matter.
const cairo_user_data_key_t kHeldFaceKey = {};

void let_go(void* held) { delete static_cast<HeldFace*>(held); }

std::string hex(uint64_t value) {
    // Sixteen digits and the closing zero fit; leading zeros are kept, so checksums line up when
    // compared.
    char text[19];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string version_text(double version) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", version);
    return text;
}

// What a file that is not the expected one holds, as FreeType reads it.
std::string described(FT_Face face) {
    if (face == nullptr)
        return "no font FreeType can read";
    std::string name = face->family_name ? face->family_name : "an unnamed font";
    // The style Book is left out, so the regular face reads as the family name alone.
    if (face->style_name && std::strcmp(face->style_name, "Book") != 0)
        name = name + " " + face->style_name;
    // The revision is a fixed-point number with 16 fractional bits: 155320 / 65536 prints as 2.37.
    // A font without this table gets no version.
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD)))
        name += " version " + version_text(head->Font_Revision / 65536.0);
    return name;
}

std::string package_of(const FontFile& file) {
    return std::string("Debian's ") + file.package + " " + kDejaVuRelease + " provides it";
}

bool read_font_file(const FontFile& file, std::string& bytes, std::string& error) {
    const std::string path = file.path;
    // Passing an error code makes status report a failure here instead of throwing.
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    // Tested before the general failure, which may be set for a missing file too, so that this
    // case gets the advice on installing it.
    if (status.type() == std::filesystem::file_type::not_found) {
        error = path + " is missing: " + package_of(file) + " (sh scripts/setup.sh installs it)";
        return false;
    }
    if (failure) {
        error = "cannot read " + path + ": " + failure.message() + "; " + package_of(file);
        return false;
    }
    // A directory or a device also has a path that exists, but not the contents of a font.
    if (!std::filesystem::is_regular_file(status)) {
        error = path + " is not a regular file; " + package_of(file) + " as one";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    // Catches a file that could not be opened. The iterators read past the stream's own flags, so
    // a file that comes out short is left to the size and checksum test in open_font.
    if (!in && !in.eof()) {
        error = "cannot read " + path + ": " + std::strerror(errno) + "; " + package_of(file);
        return false;
    }
    return true;
}

} // namespace

const FontFile& font_file(bool bold, bool condensed) { return kFontFiles[face_index(bold, condensed)]; }

uint64_t fnv1a64(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325;
    // Unsigned, so bytes above 127 are not sign-extended into the upper bits of the hash. The
    // multiplication wraps at 64 bits, as the hash intends.
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3;
    }
    return hash;
}

cairo_font_face_t* open_font(const FontFile& file, std::string& error) {
    // On the heap, so that the bytes keep their address when ownership passes to cairo. Until then
    // each early return frees them together with the face.
    auto held = std::make_unique<HeldFace>();
    if (!read_font_file(file, held->bytes, error))
        return nullptr;
    if (FT_New_Memory_Face(freetype(), reinterpret_cast<const FT_Byte*>(held->bytes.data()),
                           static_cast<FT_Long>(held->bytes.size()), 0, &held->face) != 0)
        held->face = nullptr;
    // The cheap tests come first: the checksum is worked out only for a readable font of the right
    // size.
    if (!held->face || held->bytes.size() != file.size_bytes || fnv1a64(held->bytes) != file.checksum) {
        error = std::string(file.path) + " holds " + described(held->face) + " (" +
                std::to_string(held->bytes.size()) + " bytes, checksum " + hex(fnv1a64(held->bytes)) +
                "), not the " + file.name + " version " + version_text(file.version) + " (" +
                std::to_string(file.size_bytes) + " bytes, checksum " + hex(file.checksum) +
                ") that the art is drawn with: " + package_of(file);
        return nullptr;
    }
    // Outlines only, hinted as the canvas's font options ask.
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(held->face, FT_LOAD_NO_BITMAP);
    // From here cairo calls let_go when the last reference to the face is dropped, which may be
    // later than any use in this code.
    if (cairo_font_face_set_user_data(face, &kHeldFaceKey, held.get(), let_go) != CAIRO_STATUS_SUCCESS) {
        // The user data was not attached, so held still owns the FreeType face; the cairo face
        // that refers to it goes first, and held frees the rest on return.
        cairo_font_face_destroy(face);
        error = "cairo cannot take the face of " + std::string(file.path);
        return nullptr;
    }
    // Cairo now owns the object, and without this it would be deleted twice.
    held.release();
    return face;
}

namespace {

struct LoadedFonts {
    std::array<cairo_font_face_t*, 4> faces = {};
    std::string error;
};

// Every face, opened once and kept for the life of the program.
const LoadedFonts& loaded_fonts() {
    static const LoadedFonts loaded = [] {
        LoadedFonts fonts;
        // Stops at the first failure, leaving that face and those after it null; font_face checks
        // the error before it hands one out.
        for (size_t i = 0; i < kFontFiles.size() && fonts.error.empty(); ++i)
            fonts.faces[i] = open_font(kFontFiles[i], fonts.error);
        return fonts;
    }();
    return loaded;
}

} // namespace

bool load_fonts(std::string& error) {
    error = loaded_fonts().error;
    return error.empty();
}

cairo_font_face_t* font_face(bool bold, bool condensed) {
    const LoadedFonts& fonts = loaded_fonts();
    if (!fonts.error.empty())
        throw std::runtime_error(fonts.error);
    // No reference is added for the caller: one that wants to destroy the face must first take its
    // own.
    return fonts.faces[face_index(bold, condensed)];
}

std::string other_library_versions() {
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(freetype(), &major, &minor, &patch);
    const std::string freetype_version =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    const struct {
        const char* name;
        std::string version;
        const char* debian_12;
    } libraries[] = {
        {"cairo", cairo_version_string(), "1.16.0"},
        {"pixman", pixman_version_string(), "0.42.2"},
        {"FreeType", freetype_version, "2.12.1"},
    };
    std::string others;
    // Versions are compared as exact text, and only those that differ are listed, separated by
    // commas. An empty result means that all three match.
    for (const auto& library : libraries)
        if (library.version != library.debian_12)
            others += std::string(others.empty() ? "" : ", ") + library.name + " " + library.version +
                      " where Debian 12 has " + library.debian_12;
    return others;
}

} // namespace art
