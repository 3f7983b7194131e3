// RGBA pictures the bench draws: premultiplied pixels, simple marks and labels, PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// std::bit_cast, which the C++ library of the browser's build lacks.
template <typename To, typename From> constexpr To bit_cast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

// A premultiplied colour: r, g and b are already scaled by a.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba opaque(uint32_t hex) {
    return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex), 255};
}

class Image {
public:
    Image() = default;
    Image(int width_px, int height_px, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    bool holds(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgba at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    Rgba& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    Rgba* row(int y) { return &pixels_[static_cast<size_t>(y) * width_]; }
    const Rgba* row(int y) const { return &pixels_[static_cast<size_t>(y) * width_]; }

    // Another image over this one, its top-left at (x, y), clipped to this image.
    void draw(const Image& over, int x, int y);
    // The same for an image known to be opaque: its pixels replace these.
    void copy(const Image& opaque, int x, int y);
    // Solid rectangles and outlines, clipped; a colour with alpha below 255 is blended.
    void fill_rect(int x, int y, int w, int h, Rgba colour);
    void outline_rect(int x, int y, int w, int h, int line_px, Rgba colour);
    void line(double x0, double y0, double x1, double y1, Rgba colour);
    // A small cross and ring: a point worth pointing at.
    void mark(double x, double y, int radius_px, Rgba colour);

    // Text in the bench's small built-in font, `scale` pixels per font unit; returns the box width.
    int text(int x, int y, const std::string& text, int scale, Rgba colour);
    static int text_width(const std::string& text, int scale);
    static int text_height(int scale);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

// `over` composed over `under`, both premultiplied.
inline Rgba over(Rgba under, Rgba top) {
    const unsigned keep = 255u - top.a;
    auto mix = [keep](uint8_t u, uint8_t t) { return static_cast<uint8_t>(t + (u * keep + 127) / 255); };
    return {mix(under.r, top.r), mix(under.g, top.g), mix(under.b, top.b), mix(under.a, top.a)};
}

// The image resampled to a new size with a filter that averages every source pixel it covers
// when shrinking and interpolates between neighbours when enlarging.
Image resample(const Image& source, int width_px, int height_px);

// Writes the image as an 8-bit RGBA PNG file. Returns "" or why it could not.
std::string write_png(const Image& image, const std::string& path);

} // namespace bench
