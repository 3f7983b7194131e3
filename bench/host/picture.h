// A module's 8-bit picture: palette indices, top row first, and its palette.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb kTransparent = {0, 0, 0};
constexpr Rgb kNearBlack = {1, 1, 1};

struct Picture {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    std::array<Rgb, 256> palette{};
    std::vector<uint8_t> indices;  // width * height, row 0 at the top

    Rgb at(int x, int y) const { return palette[indices[static_cast<size_t>(y) * width + x]]; }
};

// Parses a device-independent bitmap (info header, palette, bits) as a BITMAP resource holds it.
// Returns an error text instead of a picture when the bytes are not an uncompressed 8-bit DIB.
std::optional<Picture> parse_dib(const uint8_t* bytes, size_t size, std::string& error);

// The same for a .bmp file, which puts a 14-byte file header before the DIB.
std::optional<Picture> read_bmp_file(const std::string& path, std::string& error);

} // namespace bench
