// 8-bit palette pictures: quantising a drawn canvas, and writing and reading them as BMP files.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "art/canvas.h"

namespace art {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr uint8_t kTransparentIndex = 0;
inline constexpr uint8_t kNearBlackIndex = 1;
inline constexpr Rgb kTransparentRgb = {0, 0, 0};
inline constexpr Rgb kNearBlackRgb = {1, 1, 1};

struct IndexedImage {
    int width_px = 0;
    int height_px = 0;
    std::array<Rgb, 256> palette{};
    std::vector<uint8_t> indices; // top row first

    uint8_t index(int x_px, int y_px) const { return indices[y_px * width_px + x_px]; }
    Rgb at(int x_px, int y_px) const { return palette[index(x_px, y_px)]; }
};

// How a picture's pixels are read. A background is opaque everywhere. In any other picture a
// pixel less than half covered is transparent (index 0); a pixel at least half covered becomes
// opaque, blended over the colour the picture is meant to be seen on, so its edges match that
// ground instead of leaving a dark fringe.
struct Quantising {
    bool background = false;
    Colour ground = kNearBlack;
};

// Palette: index 0 is pure black, the transparent colour, and nothing else uses it; index 1 is
// near-black (1, 1, 1), which every opaque black pixel becomes. Up to 254 further colours are
// kept exactly; a picture with more gets a median-cut palette refined by a few rounds of
// nearest-colour averaging, each pixel mapped to its nearest entry. No dithering: masks and
// markings must stay solid.
IndexedImage quantise(const Canvas& canvas, const Quantising& how);

// A bottom-up, uncompressed 8-bit BMP with a 256-entry palette.
std::vector<uint8_t> encode_bmp(const IndexedImage& image);

std::optional<IndexedImage> decode_bmp(const std::vector<uint8_t>& bytes);

// Writes the bytes unless the file already holds them, so a rebuild leaves it untouched.
bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace art
