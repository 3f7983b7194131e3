// RGBA images: composing, marks, the built-in font and resampling.
#include "bench/draw/image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include <stb_easy_font.h>

namespace bench {
namespace {

// stb_easy_font's glyphs stand on a grid of this many units above the baseline it is given.
constexpr int kFontHeight_units = 7;
constexpr int kFontDescent_units = 2;
constexpr int kMaxLabel_chars = 200;
constexpr size_t kFontBytesPerChar = 400; // the font needs about 270 on average

// The text call hands stb_easy_font raw memory, which it fills with vertices of 16 bytes: three
// floats, then four colour bytes. The members must keep this order and size.
struct FontVertex {
    float x, y, z;
    uint8_t colour[4];
};

} // namespace

// A negative size counts as 0. The members are initialised in the order they are declared, so the
// pixel count is taken from the clamped sizes.
Image::Image(int width_px, int height_px, Rgba fill)
    : width_(std::max(0, width_px)), height_(std::max(0, height_px)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

// x0..x1 and y0..y1 are the overlap in this image's coordinates; subtracting x or y gives the
// place in the top image. A 10 pixel wide image drawn at x = -3 fills columns 0 to 6 from its own
// columns 3 to 9.
void Image::draw(const Image& top, int x, int y) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + top.width()), y1 = std::min(height_, y + top.height());
    for (int ty = y0; ty < y1; ++ty) {
        Rgba* out = row(ty);
        const Rgba* in = top.row(ty - y);
        for (int tx = x0; tx < x1; ++tx) {
            const Rgba p = in[tx - x];
            // An opaque pixel gives the same result through over(), which would keep nothing of
            // the pixel below; the test just spares the arithmetic.
            out[tx] = p.a == 255 ? p : over(out[tx], p);
        }
    }
}

void Image::copy(const Image& top, int x, int y) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + top.width()), y1 = std::min(height_, y + top.height());
    // Without an overlap in x the end would lie before the start, which std::copy must not be
    // given. The loop in draw() needs no such test.
    if (x0 >= x1)
        return;
    for (int ty = y0; ty < y1; ++ty)
        std::copy(top.row(ty - y) + (x0 - x), top.row(ty - y) + (x1 - x), row(ty) + x0);
}

void Image::fill_rect(int x, int y, int w, int h, Rgba colour) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    for (int ty = y0; ty < y1; ++ty) {
        Rgba* out = row(ty);
        if (colour.a == 255) {
            // The end is held at x0 or beyond, so a rectangle with no columns in the image gives
            // an empty range and not a reversed one.
            std::fill(out + x0, out + std::max(x0, x1), colour);
            continue;
        }
        for (int tx = x0; tx < x1; ++tx)
            out[tx] = over(out[tx], colour);
    }
}

// The sides run only between the top and bottom bars, so a blended colour is not laid twice on the
// corners. With h = 50 and line_px = 2 they are 46 pixels tall.
void Image::outline_rect(int x, int y, int w, int h, int line_px, Rgba colour) {
    fill_rect(x, y, w, line_px, colour);
    fill_rect(x, y + h - line_px, w, line_px, colour);
    fill_rect(x, y + line_px, line_px, h - 2 * line_px, colour);
    fill_rect(x + w - line_px, y + line_px, line_px, h - 2 * line_px, colour);
}

void Image::line(double x0, double y0, double x1, double y1, Rgba colour) {
    // One step for each pixel of the longer axis, so neighbouring samples are at most a pixel
    // apart and the line has no gaps: from (0, 0) to (10, 4) it takes 10 steps, y rising 0.4 at
    // each. At least one step keeps the division below defined when both ends coincide.
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const int x = static_cast<int>(std::lround(x0 + t * (x1 - x0)));
        const int y = static_cast<int>(std::lround(y0 + t * (y1 - y0)));
        // Clipping is done pixel by pixel, so the ends may lie outside the image.
        if (holds(x, y))
            at(x, y) = colour.a == 255 ? colour : over(at(x, y), colour);
    }
}

void Image::mark(double x, double y, int radius_px, Rgba colour) {
    line(x - radius_px, y, x + radius_px, y, colour);
    line(x, y - radius_px, x, y + radius_px, colour);
    constexpr int kRingSteps = 48;
    // The ring is 48 chords of 7.5 degrees each.
    for (int i = 0; i < kRingSteps; ++i) {
        const double a0 = 2 * std::numbers::pi * i / kRingSteps,
                     a1 = 2 * std::numbers::pi * (i + 1) / kRingSteps;
        line(x + radius_px * std::cos(a0), y + radius_px * std::sin(a0), x + radius_px * std::cos(a1),
             y + radius_px * std::sin(a1), colour);
    }
}

// The font returns its glyphs as quads in font units, and each becomes a filled rectangle enlarged
// by `scale`. Text past kMaxLabel_chars is dropped, which bounds the vertex buffer: 200 characters
// at 400 bytes are 80000 bytes, or 5000 vertices.
int Image::text(int x, int y, const std::string& text, int scale, Rgba colour) {
    std::string clipped = text.substr(0, kMaxLabel_chars);
    std::vector<FontVertex> vertices(kMaxLabel_chars * kFontBytesPerChar / sizeof(FontVertex));
    const int quads = stb_easy_font_print(0, 0, clipped.data(), nullptr, vertices.data(),
                                          static_cast<int>(vertices.size() * sizeof(FontVertex)));
    for (int q = 0; q < quads; ++q) {
        // Four vertices make a quad; the first and third are opposite corners, which is enough for
        // an upright rectangle.
        const FontVertex* v = &vertices[q * 4];
        const int qx = static_cast<int>(v[0].x), qy = static_cast<int>(v[0].y);
        const int qw = static_cast<int>(v[2].x) - qx, qh = static_cast<int>(v[2].y) - qy;
        fill_rect(x + qx * scale, y + qy * scale, qw * scale, qh * scale, colour);
    }
    return text_width(clipped, scale);
}

// Cuts the text as text() does, so a box measured beforehand matches what is drawn.
int Image::text_width(const std::string& text, int scale) {
    std::string clipped = text.substr(0, kMaxLabel_chars);
    return stb_easy_font_width(clipped.data()) * scale;
}

int Image::text_height(int scale) { return (kFontHeight_units + kFontDescent_units) * scale; }

namespace {

// One output position's source taps and their weights along one axis.
struct Taps {
    // weights[k] belongs to source position first + k.
    int first = 0;
    std::vector<float> weights;
};

// A triangle filter, widened to 1 / scale when shrinking. From 4 pixels to 2 the radius is 2;
// output 0 is centred at 0.5 and takes sources 0, 1 and 2 with weights 0.75, 0.75 and 0.25, each
// then divided by their sum, 1.75.
std::vector<Taps> filter_taps(int from, int to) {
    const double scale = double(to) / from;
    const double radius = std::max(1.0, 1.0 / scale);
    std::vector<Taps> taps(static_cast<size_t>(to));
    for (int d = 0; d < to; ++d) {
        // The halves line up pixel centres rather than left edges, so the picture does not shift
        // as it is scaled.
        const double centre = (d + 0.5) / scale - 0.5;
        // Positions exactly a radius away would weigh 0 and are left out at both ends; the limits
        // also keep the taps inside the source.
        const int first = std::max(0, static_cast<int>(std::floor(centre - radius)) + 1);
        const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + radius)) - 1);
        Taps& t = taps[d];
        t.first = first;
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            const double w = std::max(0.0, 1.0 - std::fabs(s - centre) / radius);
            t.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        // With no tap in reach the nearest source pixel stands alone, so there is a weight to use
        // and the sum is not 0.
        if (t.weights.empty()) {
            t.first = std::clamp(static_cast<int>(std::lround(centre)), 0, from - 1);
            t.weights.push_back(1.0f);
            sum = 1;
        }
        // Weights that add up to 1 keep the brightness, also at the borders where part of the
        // filter is cut off.
        for (float& w : t.weights)
            w = static_cast<float>(w / sum);
    }
    return taps;
}

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

} // namespace

// Works in two passes, first across each source row into `middle`, then down its columns. An empty
// source gives a transparent image of the size asked for.
Image resample(const Image& source, int width_px, int height_px) {
    if (source.empty() || width_px <= 0 || height_px <= 0)
        return Image(std::max(0, width_px), std::max(0, height_px));
    if (width_px == source.width() && height_px == source.height())
        return source;
    const std::vector<Taps> across = filter_taps(source.width(), width_px);
    const std::vector<Taps> down = filter_taps(source.height(), height_px);
    // Kept from call to call: a fresh buffer this large would come from the system, page by page.
    thread_local std::vector<float> middle;
    // Values from an earlier call may remain here; the loop below overwrites each element in use,
    // so nothing is cleared.
    middle.resize(static_cast<size_t>(width_px) * source.height() * 4);
    for (int y = 0; y < source.height(); ++y) {
        const Rgba* in = source.row(y);
        float* out = &middle[static_cast<size_t>(y) * width_px * 4];
        for (int x = 0; x < width_px; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const Taps& t = across[x];
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const Rgba p = in[t.first + k];
                const float w = t.weights[k];
                // The colours are premultiplied, so all four channels can be averaged alike and
                // transparent pixels add no colour of their own.
                acc[0] += w * p.r, acc[1] += w * p.g, acc[2] += w * p.b, acc[3] += w * p.a;
            }
            std::copy(acc, acc + 4, out + 4 * x);
        }
    }
    // Down the columns a row at a time: each source row weighted into the whole output row.
    Image result(width_px, height_px);
    thread_local std::vector<float> sum;
    sum.resize(static_cast<size_t>(width_px) * 4);
    for (int y = 0; y < height_px; ++y) {
        const Taps& t = down[y];
        // The row is accumulated with +=, so what the previous output row left must go first.
        std::fill(sum.begin(), sum.end(), 0.0f);
        // `sum` and `middle` are separate buffers; __restrict tells the compiler so, which lets it
        // vectorise the inner loop.
        float* __restrict acc = sum.data();
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const float* __restrict in = &middle[static_cast<size_t>(t.first + k) * width_px * 4];
            const float w = t.weights[k];
            for (size_t i = 0; i < sum.size(); ++i)
                acc[i] += w * in[i];
        }
        Rgba* out = result.row(y);
        for (int x = 0; x < width_px; ++x) {
            const float* p = &sum[static_cast<size_t>(x) * 4];
            // Values are rounded to bytes only here, once both passes are done, so rounding errors
            // do not add up.
            out[x] = {to_byte(p[0]), to_byte(p[1]), to_byte(p[2]), to_byte(p[3])};
        }
    }
    return result;
}

} // namespace bench
