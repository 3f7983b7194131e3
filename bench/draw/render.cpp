// Drawing a gauge's elements as the host shows them: placement, turning, masks, night view.
#include "bench/draw/render.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <emmintrin.h>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>

#include "bench/draw/night_view.h"

namespace bench {
namespace {

constexpr double kHuge_px = 1 << 24;

// What share of each channel an element keeps, in 8-bit fixed point (256 keeps it whole).
struct Tint {
    int keep_256[3] = {256, 256, 256};
    bool full() const { return keep_256[0] == 256 && keep_256[1] == 256 && keep_256[2] == 256; }
    void set(const float (&k)[3]) {
        for (int i = 0; i < 3; ++i)
            keep_256[i] = static_cast<int>(k[i] * 256 + 0.5f);
    }
};

// At night every element but the luminous ones is dimmed; by day nothing is.
bool dimmed(const ElementLook& element, const View& view) { return view.night && !element.shown.luminous; }

Rgba tinted(Rgba p, const Tint& t) {
    if (t.full())
        return p;
    auto scaled = [](uint8_t c, int keep_256) { return static_cast<uint8_t>((c * keep_256 + 128) >> 8); };
    return {scaled(p.r, t.keep_256[0]), scaled(p.g, t.keep_256[1]), scaled(p.b, t.keep_256[2]), p.a};
}

// target = m * (source - from) + to, in pixel-centre coordinates of both pictures.
struct Placement {
    double m[4] = {1, 0, 0, 1};
    double from_x = 0, from_y = 0;
    double to_x = 0, to_y = 0;
    bool finite() const {
        for (double v : {m[0], m[1], m[2], m[3], from_x, from_y, to_x, to_y})
            if (!std::isfinite(v))
                return false;
        return true;
    }
};

// Turned by the angle whose cosine and sine these are.
Placement turned(double c, double s, double scale_x, double scale_y) {
    Placement p;
    p.m[0] = c * scale_x;
    p.m[1] = -s * scale_y;
    p.m[2] = s * scale_x;
    p.m[3] = c * scale_y;
    return p;
}

Placement shifted(double x, double y) {
    Placement p;
    p.to_x = x;
    p.to_y = y;
    return p;
}

// A placement whose matrix is this close to the identity, and whose shift this close to whole
// pixels, moves pixels unchanged: a scale worked out as a box's size over a picture's lands here.
constexpr double kSnapScale = 1e-9;
constexpr double kSnapShift_px = 1e-6;

// The way back from target pixels to source pixels: source = m * (target - to) + from; where
// the placement only moves by whole pixels, source = target - step.
struct Inverse {
    double m[4];
    double from_x, from_y, to_x, to_y;
    bool whole;
    int step_x, step_y;
};

std::optional<Inverse> inverse(const Placement& p) {
    if (!p.finite())
        return std::nullopt;
    const double det = p.m[0] * p.m[3] - p.m[1] * p.m[2];
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    Inverse v{{p.m[3] / det, -p.m[1] / det, -p.m[2] / det, p.m[0] / det},
              p.from_x,
              p.from_y,
              p.to_x,
              p.to_y,
              false,
              0,
              0};
    const double shift_x = p.to_x - p.from_x, shift_y = p.to_y - p.from_y;
    const double whole_x = std::round(shift_x), whole_y = std::round(shift_y);
    v.whole = std::fabs(p.m[0] - 1) < kSnapScale && std::fabs(p.m[1]) < kSnapScale &&
              std::fabs(p.m[2]) < kSnapScale && std::fabs(p.m[3] - 1) < kSnapScale &&
              std::fabs(whole_x) < kHuge_px && std::fabs(whole_y) < kHuge_px &&
              std::fabs(shift_x - whole_x) < kSnapShift_px && std::fabs(shift_y - whole_y) < kSnapShift_px;
    if (v.whole) {
        v.step_x = static_cast<int>(whole_x);
        v.step_y = static_cast<int>(whole_y);
    }
    return v;
}

struct Box {
    int x0, y0, x1, y1; // x1, y1 exclusive
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    Box meet(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

constexpr Box kEverywhere = {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// The target pixels that a box of a picture's pixels can reach through the placement: exactly
// the box moved when it moves by whole pixels, else every pixel within one of its corners' hull.
Box reach(const Placement& p, const Inverse& v, const Box& from) {
    if (v.whole)
        return {from.x0 + v.step_x, from.y0 + v.step_y, from.x1 + v.step_x, from.y1 + v.step_y};
    constexpr double kFar = std::numeric_limits<double>::infinity();
    double lo_x = kFar, lo_y = kFar, hi_x = -kFar, hi_y = -kFar;
    for (double cx : {from.x0 - 0.5, from.x1 - 0.5})
        for (double cy : {from.y0 - 0.5, from.y1 - 0.5}) {
            const double dx = cx - p.from_x, dy = cy - p.from_y;
            const double tx = p.m[0] * dx + p.m[1] * dy + p.to_x, ty = p.m[2] * dx + p.m[3] * dy + p.to_y;
            lo_x = std::min(lo_x, tx), hi_x = std::max(hi_x, tx);
            lo_y = std::min(lo_y, ty), hi_y = std::max(hi_y, ty);
        }
    auto bounded = [](double v) { return static_cast<int>(std::clamp(v, -kHuge_px, kHuge_px)); };
    return {bounded(std::floor(lo_x)), bounded(std::floor(lo_y)), bounded(std::ceil(hi_x) + 1),
            bounded(std::ceil(hi_y) + 1)};
}

// All of a texture's pixels, and those that are not wholly transparent.
Box whole_of(const Renderer::Texture& t) { return {0, 0, t.image.width(), t.image.height()}; }
Box content_of(const Renderer::Texture& t) {
    return {t.content_x0, t.content_y0, t.content_x1, t.content_y1};
}

constexpr int kFraction = 16; // bits of a pixel in fixed point
constexpr int32_t kOne = 1 << kFraction;
constexpr uint32_t kLanes = 0x00ff00ff;
constexpr double kFixedRange_px = 8192; // far beyond any picture, and 16.16 holds it

// As std::lround, for a value well within 32 bits, without a call into the maths library.
inline int32_t rounded(double v) {
    const auto whole = static_cast<int32_t>(v); // towards zero
    const double rest = v - whole;              // exact
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

// The 8-bit weight, 0 to 256, of the next pixel at a fixed-point position between two.
inline uint32_t weight(int32_t at) { return ((at & (kOne - 1)) + 128) >> 8; }

// Two channels in 16-bit lanes, weighted 256 - f and f, rounded.
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t f) {
    return ((p * (256 - f) + q * f + 0x00800080u) >> 8) & kLanes;
}

// Four neighbouring pixels (a b over c d) mixed at fx across and fy down, two channels at a time.
inline Rgba blend(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy) {
    if ((a | b | c | d) >> 24 == 0)
        return {}; // all four transparent
    if (fx == 0)   // on a column of pixels: between the two above each other alone, as the full mix gives
        return bit_cast<Rgba>(lerp(a & kLanes, c & kLanes, fy) |
                              (lerp((a >> 8) & kLanes, (c >> 8) & kLanes, fy) << 8));
    const uint32_t rb = lerp(lerp(a & kLanes, b & kLanes, fx), lerp(c & kLanes, d & kLanes, fx), fy);
    const uint32_t ga = lerp(lerp((a >> 8) & kLanes, (b >> 8) & kLanes, fx),
                             lerp((c >> 8) & kLanes, (d >> 8) & kLanes, fx), fy);
    return bit_cast<Rgba>(rb | (ga << 8));
}

// A premultiplied colour faded to `share` of 255.
inline Rgba faded(Rgba p, unsigned share) {
    if (share == 255)
        return p;
    auto f = [share](uint8_t c) { return static_cast<uint8_t>((c * share + 127) / 255); };
    return {f(p.r), f(p.g), f(p.b), f(p.a)};
}

inline void put(Rgba& dst, Rgba src) {
    if (src.a == 0)
        return;
    dst = src.a == 255 ? src : over(dst, src);
}

// Two pixels' channels in 16-bit lanes, and back; four pixels as two such halves.
inline __m128i widened(const Rgba* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline void store(Rgba* p, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
}
inline __m128i loaded(const Rgba* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i low(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i high(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
// Each pixel's alpha in all four of its lanes.
inline __m128i alphas(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); }
// v / 255 rounded down, exact for every 16-bit v.
inline __m128i by_255(__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(-0x7f7f)), 7); }
// As lerp, the weights in lanes: p * less + q * more, rounded, over 256.
inline __m128i lerped(__m128i p, __m128i q, __m128i more, __m128i less) {
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p, less), _mm_mullo_epi16(q, more));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}
// As over, and as faded by a share in lanes.
inline __m128i laid_over(__m128i under, __m128i top) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alphas(top));
    return _mm_add_epi16(top, by_255(_mm_add_epi16(_mm_mullo_epi16(under, keep), _mm_set1_epi16(127))));
}
inline __m128i faded_by(__m128i v, __m128i share) {
    return by_255(_mm_add_epi16(_mm_mullo_epi16(v, share), _mm_set1_epi16(127)));
}

// Lays `count` pixels over a row, each mixed from two rows' neighbours with the same weights
// (`top[i]`, `top[i + 1]` over `below[i]`, `below[i + 1]`) and faded by the alpha of `shows[i]`
// (none: shown whole). As put and blend give pixel for pixel: a premultiplied pixel with no alpha
// has no colour, and over such a pixel or under an opaque one changes nothing.
void blend_rows(Rgba* out, const Rgba* top, const Rgba* below, const Rgba* shows, int count, uint32_t fx,
                uint32_t fy) {
    const __m128i more_x = _mm_set1_epi16(static_cast<int16_t>(fx)),
                  less_x = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
    const __m128i more_y = _mm_set1_epi16(static_cast<int16_t>(fy)),
                  less_y = _mm_set1_epi16(static_cast<int16_t>(256 - fy));
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m128i upper = lerped(widened(top + i), widened(top + i + 1), more_x, less_x);
        const __m128i lower = lerped(widened(below + i), widened(below + i + 1), more_x, less_x);
        __m128i src = lerped(upper, lower, more_y, less_y);
        if (shows)
            src = faded_by(src, alphas(widened(shows + i)));
        store(out + i, laid_over(widened(out + i), src));
    }
    for (; i < count; ++i) {
        const Rgba src = blend(bit_cast<uint32_t>(top[i]), bit_cast<uint32_t>(top[i + 1]),
                               bit_cast<uint32_t>(below[i]), bit_cast<uint32_t>(below[i + 1]), fx, fy);
        put(out[i], faded(src, shows ? shows[i].a : 255));
    }
}

// Lays `count` pixels of `in` over `out`, each faded by the alpha of `shows[i]` (none: shown whole);
// as put and faded give pixel for pixel.
void lay_span(Rgba* out, const Rgba* in, const Rgba* shows, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i src = loaded(in + i), under = loaded(out + i);
        __m128i lo = low(src), hi = high(src);
        if (shows) {
            const __m128i share = loaded(shows + i);
            lo = faded_by(lo, alphas(low(share)));
            hi = faded_by(hi, alphas(high(share)));
        }
        const __m128i result = _mm_packus_epi16(laid_over(low(under), lo), laid_over(high(under), hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
    }
    for (; i < count; ++i)
        put(out[i], faded(in[i], shows ? shows[i].a : 255));
}

// A picture read along a target row: the source point steps by the same amount from pixel to
// pixel, in 16.16 fixed point. Between pixels it samples bilinearly with 8-bit weights, two
// channels at a time; taps outside the picture are transparent, or with `clamped` take the
// nearest edge pixel.
class RowReader {
public:
    RowReader(const Image& t, const Inverse& v, bool clamped) : t_(t), v_(v), clamped_(clamped) {}

    // Starts a row of `count` pixels at target pixel (tx, ty).
    void start(int tx, int ty, int count) {
        if (v_.whole) {
            sx_ = tx - v_.step_x;
            sy_ = ty - v_.step_y;
            return;
        }
        const double dx = tx - v_.to_x, dy = ty - v_.to_y;
        x_ = v_.m[0] * dx + v_.m[1] * dy + v_.from_x;
        y_ = v_.m[2] * dx + v_.m[3] * dy + v_.from_y;
        // Fixed point while the whole row stays well within its range; far off, in doubles.
        const double end_x = x_ + v_.m[0] * count, end_y = y_ + v_.m[2] * count;
        fixed_ = std::fabs(x_) < kFixedRange_px && std::fabs(y_) < kFixedRange_px &&
                 std::fabs(end_x) < kFixedRange_px && std::fabs(end_y) < kFixedRange_px;
        if (fixed_) {
            u_ = rounded(x_ * kOne);
            w_ = rounded(y_ * kOne);
            step_u_ = rounded(v_.m[0] * kOne);
            step_w_ = rounded(v_.m[2] * kOne);
        }
    }

    // On past `count` pixels, unread.
    void skip(int count) {
        sx_ += count;
        if (v_.whole)
            return;
        if (fixed_) {
            u_ += count * step_u_, w_ += count * step_w_;
            return;
        }
        for (int i = 0; i < count; ++i)
            x_ += v_.m[0], y_ += v_.m[2];
    }

    // The source at the present pixel; then on to the next.
    Rgba next() {
        if (v_.whole)
            return moved(sx_++, sy_);
        if (fixed_) {
            const Rgba p = sampled(u_, w_);
            u_ += step_u_, w_ += step_w_;
            return p;
        }
        const Rgba p = sampled(static_cast<int32_t>(std::clamp(x_, -kFar, kFar) * kOne),
                               static_cast<int32_t>(std::clamp(y_, -kFar, kFar) * kOne));
        x_ += v_.m[0], y_ += v_.m[2];
        return p;
    }

    // Lays the next `count` pixels over `out`, each faded by the alpha of `shows[i]` (none: shown
    // whole), as put and faded give them; then on past them.
    void lay(Rgba* out, int count, const Rgba* shows) {
        if (v_.whole && !clamped_) {
            // Straight along the picture's row; off the picture nothing shows.
            if (sy_ >= 0 && sy_ < t_.height()) {
                const int i0 = std::clamp(-sx_, 0, count), i1 = std::clamp(t_.width() - sx_, i0, count);
                lay_span(out + i0, t_.row(sy_) + sx_ + i0, shows ? shows + i0 : nullptr, i1 - i0);
            }
            sx_ += count;
            return;
        }
        int i = 0;
        if (fixed_ && !v_.whole)
            i = clamped_ ? lay_pairs<true>(out, count, shows) : lay_pairs<false>(out, count, shows);
        for (; i < count; ++i)
            put(out[i], faded(next(), shows ? shows[i].a : 255));
    }

    // Lays the next pairs of pixels of `count` sampled from the picture, as lay does; returns how
    // many it laid, the reader then past them.
    template <bool kClamped> int lay_pairs(Rgba* out, int count, const Rgba* shows) {
        int i = 0;
        // Held in locals: the stores into `out` could otherwise be taken to change them.
        const Rgba* const pixels = t_.row(0);
        const int width = t_.width(), height = t_.height();
        const int32_t step_u = step_u_, step_w = step_w_;
        int32_t u = u_, w = w_;
        auto taps = [&](int32_t at_u, int32_t at_w) -> Taps {
            if constexpr (kClamped) {
                at_u = std::clamp(at_u, 0, (width - 1) * kOne);
                at_w = std::clamp(at_w, 0, (height - 1) * kOne);
            }
            const int x0 = at_u >> kFraction, y0 = at_w >> kFraction;
            if (static_cast<unsigned>(x0) < static_cast<unsigned>(width - 1) &&
                static_cast<unsigned>(y0) < static_cast<unsigned>(height - 1))
                return {pixels + y0 * width + x0, weight(at_u), weight(at_w)};
            return {nullptr, 0, 0};
        };
        for (; i + 2 <= count; i += 2, u += 2 * step_u, w += 2 * step_w) {
            const Taps p = taps(u, w), q = taps(u + step_u, w + step_w);
            if (!p.at || !q.at) {
                u_ = u, w_ = w;
                for (int k = i; k < i + 2; ++k)
                    put(out[k], faded(next(), shows ? shows[k].a : 255));
                continue;
            }
            // A needle's picture is transparent around its shape: nothing to lay there.
            if (!kClamped && (p.at[0].a | p.at[1].a | p.at[width].a | p.at[width + 1].a | q.at[0].a |
                              q.at[1].a | q.at[width].a | q.at[width + 1].a) == 0)
                continue;
            const __m128i across_p = across(p.fx), across_q = across(q.fx);
            auto mixed = [&](int row) { // the pair's row mixed across, each pixel from its two taps
                const __m128i at_p = _mm_mullo_epi16(widened(p.at + row), across_p);
                const __m128i at_q = _mm_mullo_epi16(widened(q.at + row), across_q);
                const __m128i sum =
                    _mm_add_epi16(_mm_unpacklo_epi64(at_p, at_q), _mm_unpackhi_epi64(at_p, at_q));
                return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
            };
            const __m128i more_y = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(p.fy)),
                                                      _mm_set1_epi16(static_cast<int16_t>(q.fy)));
            __m128i src = lerped(mixed(0), mixed(width), more_y, _mm_sub_epi16(_mm_set1_epi16(256), more_y));
            if (shows)
                src = faded_by(src, alphas(widened(shows + i)));
            store(out + i, laid_over(widened(out + i), src));
        }
        u_ = u, w_ = w;
        return i;
    }

private:
    static constexpr double kFar = 2 * kFixedRange_px;

    // Where a source point's four neighbours lie when all four are within the picture (else
    // `at` is null), and their weights across and down.
    struct Taps {
        const Rgba* at;
        uint32_t fx, fy;
    };
    // The weights of a pixel and its right neighbour, in their lanes: 256 - f and f.
    static __m128i across(uint32_t f) {
        const __m128i first = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
        const __m128i base = _mm_set_epi16(0, 0, 0, 0, 256, 256, 256, 256);
        const __m128i share = _mm_set1_epi16(static_cast<int16_t>(f));
        return _mm_add_epi16(base, _mm_sub_epi16(_mm_xor_si128(share, first), first));
    }

    Rgba moved(int x, int y) const {
        if (clamped_) {
            x = std::clamp(x, 0, t_.width() - 1);
            y = std::clamp(y, 0, t_.height() - 1);
        } else if (x < 0 || y < 0 || x >= t_.width() || y >= t_.height()) {
            return {};
        }
        return t_.at(x, y);
    }

    Rgba sampled(int32_t u, int32_t w) const {
        const int width = t_.width(), height = t_.height();
        if (clamped_) {
            u = std::clamp(u, 0, (width - 1) * kOne);
            w = std::clamp(w, 0, (height - 1) * kOne);
        }
        const int x0 = u >> kFraction, y0 = w >> kFraction;
        uint32_t a, b, c, d;
        if (static_cast<unsigned>(x0) < static_cast<unsigned>(width - 1) &&
            static_cast<unsigned>(y0) < static_cast<unsigned>(height - 1)) {
            const Rgba* top = t_.row(y0) + x0;
            a = bit_cast<uint32_t>(top[0]), b = bit_cast<uint32_t>(top[1]);
            c = bit_cast<uint32_t>(top[width]), d = bit_cast<uint32_t>(top[width + 1]);
        } else {
            if (!(u > -kOne && w > -kOne && u < width * kOne && w < height * kOne))
                return {};
            auto tap = [&](int px, int py) -> uint32_t {
                if (clamped_) {
                    px = std::min(px, width - 1);
                    py = std::min(py, height - 1);
                }
                if (px < 0 || py < 0 || px >= width || py >= height)
                    return 0;
                return bit_cast<uint32_t>(t_.at(px, py));
            };
            a = tap(x0, y0), b = tap(x0 + 1, y0), c = tap(x0, y0 + 1), d = tap(x0 + 1, y0 + 1);
        }
        return blend(a, b, c, d, weight(u), weight(w));
    }

    const Image& t_;
    const Inverse& v_;
    bool clamped_;
    bool fixed_ = false;
    double x_ = 0, y_ = 0;
    int32_t u_ = 0, w_ = 0, step_u_ = 0, step_w_ = 0;
    int sx_ = 0, sy_ = 0;
};

// A window a picture shows through: how much of it shows at each pixel (alpha of `shows`), and
// where that lies on the target.
struct Through {
    const Renderer::Texture* shows;
    Placement placement;
};

// Draws a texture into the canvas through a placement, clipped to `clip`, optionally through a
// window. With `clamped` the picture goes on beyond its edges with its edge pixels.
void draw_placed(Image& canvas, const Renderer::Texture& texture, const Placement& p, Box clip, bool clamped,
                 const Through* through) {
    const std::optional<Inverse> v = inverse(p);
    if (!v)
        return;
    const Image& t = texture.image;
    // Beyond its edges a clamped picture goes on; otherwise only its content can show.
    const Box from = clamped ? whole_of(texture) : content_of(texture);
    clip = clip.meet({0, 0, canvas.width(), canvas.height()});
    std::optional<Inverse> window;
    if (through) {
        window = inverse(through->placement);
        if (!window)
            return;
        clip = clip.meet(reach(through->placement, *window, content_of(*through->shows)));
    } else if (!clamped) {
        clip = clip.meet(reach(p, *v, from));
    }
    if (clip.empty() || from.empty())
        return;
    if (v->whole && !through) {
        // Most pictures stand still at whole pixels: copy them row by row.
        const Box inside = clip.meet(reach(p, *v, from));
        const bool within =
            inside.x0 == clip.x0 && inside.y0 == clip.y0 && inside.x1 == clip.x1 && inside.y1 == clip.y1;
        if (!clamped || within) {
            if (inside.empty())
                return;
            for (int ty = inside.y0; ty < inside.y1; ++ty) {
                Rgba* out = canvas.row(ty) + v->step_x;
                const int sy = ty - v->step_y;
                const Rgba* in = t.row(sy);
                if (texture.opaque) {
                    std::copy(in + (inside.x0 - v->step_x), in + (inside.x1 - v->step_x),
                              out + (inside.x0 - v->step_x));
                    continue;
                }
                // Only the stretches that show: the opaque ones copied, the others laid over.
                const int lo = inside.x0 - v->step_x, hi = inside.x1 - v->step_x;
                for (uint32_t r = texture.row_runs[sy]; r < texture.row_runs[sy + 1]; ++r) {
                    const Renderer::Texture::Run& run = texture.runs[r];
                    const int x0 = std::max(run.x0, lo), x1 = std::min(run.x1, hi);
                    if (run.opaque)
                        std::copy(in + x0, in + std::max(x0, x1), out + x0);
                    else if (x0 < x1)
                        lay_span(out + x0, in + x0, nullptr, x1 - x0);
                }
            }
            return;
        }
    }
    const bool moved_only = !v->whole && !clamped && v->m[0] == 1 && v->m[1] == 0 && v->m[2] == 0 &&
                            v->m[3] == 1 && std::fabs(v->from_x - v->to_x) < kFixedRange_px &&
                            std::fabs(v->from_y - v->to_y) < kFixedRange_px;
    const int32_t shift_x = moved_only ? static_cast<int32_t>(std::lround((v->from_x - v->to_x) * kOne)) : 0;
    const int32_t shift_y = moved_only ? static_cast<int32_t>(std::lround((v->from_y - v->to_y) * kOne)) : 0;
    for (int ty = clip.y0; ty < clip.y1; ++ty) {
        Rgba* out = canvas.row(ty);
        int first = clip.x0, last = clip.x1 - 1;
        if (!through && !clamped) {
            // Along the row the source point moves on a straight line: keep the stretch of it
            // that lies within a pixel of the picture.
            const double dy = ty - v->to_y;
            auto keep = [&](double slope, double at_zero, double lo, double hi) {
                if (slope == 0) {
                    if (at_zero < lo || at_zero > hi)
                        last = first - 1;
                    return;
                }
                double a = (lo - at_zero) / slope, b = (hi - at_zero) / slope;
                if (a > b)
                    std::swap(a, b);
                // A slope near 0 puts the ends far off: they are kept within the row before
                // they become pixels.
                first = static_cast<int>(std::clamp(std::ceil(a), double(first), double(last) + 1));
                last = static_cast<int>(std::clamp(std::floor(b), double(first) - 1, double(last)));
            };
            keep(v->m[0], v->m[1] * dy + v->from_x - v->m[0] * v->to_x, from.x0 - 1, from.x1);
            keep(v->m[2], v->m[3] * dy + v->from_y - v->m[2] * v->to_x, from.y0 - 1, from.y1);
        }
        if (first > last)
            continue;
        RowReader source(t, *v, clamped);
        source.start(first, ty, last - first + 1);
        int read_to = first; // where the source reader stands
        // A picture only moved, by a part of a pixel (a strip at a value between its marks): the
        // same four neighbours' weights all along the row, its inner pixels read straight on.
        int inner_first = last + 1, inner_last = last;
        const Rgba *top = nullptr, *below = nullptr;
        const int across = shift_x >> kFraction;
        if (moved_only) {
            const int y0 = ty + (shift_y >> kFraction);
            if (y0 >= 0 && y0 + 1 < t.height()) {
                top = t.row(y0);
                below = t.row(y0 + 1);
                inner_first = std::max(first, -across);
                inner_last = std::min(last, t.width() - 2 - across);
            }
        }
        // The pixels x0 up to x1 laid over the row, each faded by how much of it the window
        // shows there (`shows` from x0 on; none: all of it).
        auto lay = [&](int x0, int x1, const Rgba* shows) {
            const int in0 = std::clamp(inner_first, x0, x1), in1 = std::clamp(inner_last + 1, in0, x1);
            auto shows_from = [&](int tx) { return shows ? shows + (tx - x0) : nullptr; };
            source.skip(x0 - read_to);
            source.lay(out + x0, in0 - x0, shows);
            if (in0 < in1) {
                blend_rows(out + in0, top + in0 + across, below + in0 + across, shows_from(in0), in1 - in0,
                           weight(shift_x), weight(shift_y));
                source.skip(in1 - in0);
            }
            source.lay(out + in1, x1 - in1, shows_from(in1));
            read_to = x1;
        };
        if (through && window->whole) {
            // A window that stands at whole pixels is read straight along its row, only its
            // stretches that show: the clip keeps the row within what it shows.
            const Renderer::Texture& w = *through->shows;
            const int wy = ty - window->step_y;
            const Rgba* window_at = w.image.row(wy);
            for (uint32_t r = w.row_runs[wy]; r < w.row_runs[wy + 1]; ++r) {
                const int x0 = std::max(first, w.runs[r].x0 + window->step_x);
                const int x1 = std::min(last + 1, w.runs[r].x1 + window->step_x);
                if (x0 < x1)
                    lay(x0, x1, w.runs[r].opaque ? nullptr : window_at + (x0 - window->step_x));
            }
        } else if (through) {
            RowReader window_row(through->shows->image, *window, false);
            window_row.start(first, ty, last - first + 1);
            for (int tx = first; tx <= last; ++tx) {
                const unsigned shows = window_row.next().a;
                if (const Rgba src = source.next(); shows != 0)
                    put(out[tx], faded(src, shows));
            }
        } else {
            lay(first, last + 1, nullptr);
        }
    }
}

// The size to average a picture down to before it is placed: where the placement shrinks it,
// about the size it is drawn at, so that every pixel of it counts; else its own.
std::pair<int, int> filtered_size(const Placement& p, int width_px, int height_px) {
    auto size = [](int n, double scale) {
        return scale < 1 - kSnapScale ? std::max(1, static_cast<int>(std::lround(n * scale))) : n;
    };
    return {size(width_px, extended_hypot(p.m[0], p.m[2])), size(height_px, extended_hypot(p.m[1], p.m[3]))};
}

// The placement of a picture averaged down from w x h to fw x fh: each of its pixels stands for
// w / fw by h / fh of the picture's.
Placement of_filtered(Placement p, int w, int h, int fw, int fh) {
    const double kx = double(w) / fw, ky = double(h) / fh;
    p.m[0] *= kx, p.m[2] *= kx;
    p.m[1] *= ky, p.m[3] *= ky;
    p.from_x = (p.from_x + 0.5) / kx - 0.5;
    p.from_y = (p.from_y + 0.5) / ky - 0.5;
    return p;
}

} // namespace

// From a gauge's background pixels to the canvas: its box's scale and top-left, clipped to it.
struct Renderer::Frame {
    double scale_x, scale_y;
    double x, y;
    Box clip;

    // A picture's size stretched as the background is.
    std::pair<int, int> size_of(const Picture& picture) const {
        return {std::max(1, static_cast<int>(std::lround(picture.width * scale_x))),
                std::max(1, static_cast<int>(std::lround(picture.height * scale_y)))};
    }

    // A placement onto the background, carried on to the canvas: pixel centres map as the
    // background's pixels stretch over the box.
    Placement onto(Placement p) const {
        p.m[0] *= scale_x, p.m[1] *= scale_x;
        p.m[2] *= scale_y, p.m[3] *= scale_y;
        p.to_x = scale_x * (p.to_x + 0.5) - 0.5 + x;
        p.to_y = scale_y * (p.to_y + 0.5) - 0.5 + y;
        return p;
    }
};

std::string picture_size_problem(int64_t width_px, int64_t height_px) {
    if (width_px > kMaxPanelSide_px || height_px > kMaxPanelSide_px)
        return "is larger than " + std::to_string(kMaxPanelSide_px) + " pixels a side";
    if (width_px * height_px > kMaxPanelPixels)
        return "has " + std::to_string(width_px * height_px / 1000000) +
               " million pixels; the bench draws at most " + std::to_string(kMaxPanelPixels / 1000000) +
               " million (8192x8192)";
    return "";
}

Rgba night_dimmed(Rgba colour) {
    Tint t;
    t.set(kNightKeep);
    return tinted(colour, t);
}

namespace {

// Whether every pixel is opaque, and the box its pixels that show fill.
void measure(Renderer::Texture& t) {
    t.opaque = true;
    t.content_x0 = t.image.width(), t.content_y0 = t.image.height();
    t.runs.clear();
    t.row_runs.assign(1, 0);
    for (int y = 0; y < t.image.height(); ++y) {
        const Rgba* row = t.image.row(y);
        for (int x = 0; x < t.image.width();) {
            const uint8_t alpha = row[x].a;
            int end = x + 1;
            if (alpha == 0) {
                while (end < t.image.width() && row[end].a == 0)
                    ++end;
                t.opaque = false;
            } else {
                const bool opaque = alpha == 255;
                while (end < t.image.width() && row[end].a != 0 && (row[end].a == 255) == opaque)
                    ++end;
                t.runs.push_back({x, end, opaque});
                t.opaque = t.opaque && opaque;
                t.content_x0 = std::min(t.content_x0, x), t.content_x1 = std::max(t.content_x1, end);
                t.content_y0 = std::min(t.content_y0, y), t.content_y1 = y + 1;
            }
            x = end;
        }
        t.row_runs.push_back(static_cast<uint32_t>(t.runs.size()));
    }
}

} // namespace

const Renderer::Texture* Renderer::texture(const Picture* picture, Role role, bool dimmed, int width_px,
                                           int height_px) {
    if (!picture)
        return nullptr;
    auto [it, fresh] = textures_.try_emplace({picture, role, dimmed, width_px, height_px});
    Texture& t = it->second;
    if (!fresh)
        return &t;
    if (width_px != picture->width || height_px != picture->height) {
        const Texture* whole = texture(picture, role, dimmed, picture->width, picture->height);
        t.image = resample(whole->image, width_px, height_px);
    } else {
        Tint night;
        if (dimmed)
            night.set(kNightKeep);
        t.image = Image(picture->width, picture->height);
        for (int y = 0; y < picture->height; ++y) {
            Rgba* out = t.image.row(y);
            for (int x = 0; x < picture->width; ++x) {
                const Rgb c = picture->at(x, y);
                const Rgba colour = tinted(Rgba{c.r, c.g, c.b, 255}, night);
                switch (role) {
                case Role::Background: out[x] = colour; break;
                case Role::Element: out[x] = c == kTransparent ? Rgba{} : colour; break;
                case Role::WindowShows: out[x] = c == kNearBlack ? Rgba{255, 255, 255, 255} : Rgba{}; break;
                case Role::WindowCovers:
                    out[x] = c == kTransparent || c == kNearBlack ? Rgba{} : colour;
                    break;
                }
            }
        }
    }
    measure(t);
    return &t;
}

void Renderer::draw_element(Image& canvas, const Frame& frame, const ElementLook& e, const View& view,
                            bool background, Standing* standing) {
    if (standing && e.kind != Kind::StaticImage && e.kind != Kind::Icon)
        return;
    const bool dim = dimmed(e, view);
    const Picture* picture = e.picture;
    if (!picture)
        return;
    const Role role = background ? Role::Background : Role::Element;
    // The picture averaged down to about the size the placement draws it at, and placed from there;
    // a background resampled to the box it fills, which it then covers pixel for pixel.
    auto place = [&](const Picture* shown, Role as, const Placement& on_background, Box clip, bool clamped,
                     const Through* through) {
        const Placement p = frame.onto(on_background);
        const auto [w, h] =
            as == Role::Background ? frame.size_of(*shown) : filtered_size(p, shown->width, shown->height);
        if (const Texture* t = texture(shown, as, dim, w, h))
            draw_placed(canvas, *t, of_filtered(p, shown->width, shown->height, w, h), clip.meet(frame.clip),
                        clamped, through);
    };
    // A picture that stands still: where it falls between pixels, sampled once into the canvas's
    // pixel grid, and from then on moved by whole pixels.
    auto settle = [&](const Picture* shown, Role as,
                      const Placement& on_background) -> std::pair<const Texture*, Placement> {
        Placement p = frame.onto(on_background);
        const auto [w, h] = filtered_size(p, shown->width, shown->height);
        const Texture* t = texture(shown, as, dim, w, h);
        if (!t)
            return {nullptr, p};
        p = of_filtered(p, shown->width, shown->height, w, h);
        const std::optional<Inverse> v = inverse(p);
        if (!v || v->whole || p.m[1] != 0 || p.m[2] != 0)
            return {t, p};
        // Where the picture's first pixel falls: the whole pixel before it, and how far past it.
        const double at_x = p.to_x - p.m[0] * p.from_x, at_y = p.to_y - p.m[3] * p.from_y;
        const double base_x = std::floor(at_x), base_y = std::floor(at_y);
        Placement local = p;
        local.to_x -= base_x, local.to_y -= base_y;
        auto [it, fresh] = settled_.try_emplace({t, p.m[0], p.m[3], at_x - base_x, at_y - base_y});
        Settled& s = it->second;
        if (fresh) {
            const Box footprint = reach(local, *inverse(local), content_of(*t));
            s.x0 = footprint.x0, s.y0 = footprint.y0;
            s.texture.image =
                Image(std::max(0, footprint.x1 - footprint.x0), std::max(0, footprint.y1 - footprint.y0));
            local.to_x -= s.x0, local.to_y -= s.y0;
            draw_placed(s.texture.image, *t, local, kEverywhere, false, nullptr);
            measure(s.texture);
        }
        return {&s.texture, shifted(base_x + s.x0, base_y + s.y0)};
    };
    const ElementShown& s = e.shown;
    const double left = s.x - s.offset_x, top = s.y - s.offset_y;
    switch (e.kind) {
    case Kind::StaticImage:
    case Kind::Icon:
        if (background && standing) {
            // Stretched over the box from its top-left, as the box alone decides.
            const auto [w, h] = frame.size_of(*picture);
            if (left == 0 && top == 0)
                *standing = {texture(picture, role, dim, w, h), static_cast<int>(frame.x),
                             static_cast<int>(frame.y)};
        } else if (background) {
            place(picture, role, shifted(left, top), kEverywhere, true, nullptr);
        } else if (const auto [t, p] = settle(picture, role, shifted(left, top)); t && standing) {
            if (const std::optional<Inverse> v = inverse(p); v && v->whole)
                *standing = {t, v->step_x, v->step_y};
        } else if (t) {
            draw_placed(canvas, *t, p, frame.clip, false, nullptr);
        }
        break;
    case Kind::Slider:
        place(picture, role, shifted(left + s.slide_px[0], top + s.slide_px[1]), kEverywhere, false, nullptr);
        break;
    case Kind::Needle: {
        Placement p = turned(s.turn_cos, s.turn_sin, 1, 1);
        p.from_x = s.offset_x, p.from_y = s.offset_y;
        p.to_x = s.x, p.to_y = s.y;
        place(picture, role, p, kEverywhere, false, nullptr);
        break;
    }
    case Kind::MovingImage:
    case Kind::Sprite: {
        const Picture* mask = e.mask;
        if (!mask)
            return;
        // The window stands at the position; a sprite's offset is its centre.
        const auto [shows, window] = settle(mask, Role::WindowShows, shifted(s.x, s.y));
        if (!shows)
            return;
        const Through through{shows, window};
        Placement p;
        if (e.kind == Kind::MovingImage) {
            p.from_x = s.strip_offset_px[0], p.from_y = s.strip_offset_px[1];
            p.to_x = s.x, p.to_y = s.y;
        } else {
            // A card behind the glass (ElementState says how): the picture point the view has
            // moved to shows at the offset point, and the picture turns back from the view's turn.
            auto usable = [](float k) { return std::isfinite(k) && k > 0 ? double(k) : 1.0; };
            const double scale_x = usable(s.picture_scale[0]), scale_y = usable(s.picture_scale[1]);
            p = turned(s.turn_cos, s.turn_sin, scale_x, scale_y);
            p.from_x = (picture->width - 1) / 2.0 + s.slide_px[0] / scale_x;
            p.from_y = (picture->height - 1) / 2.0 + s.slide_px[1] / scale_y;
            p.to_x = s.offset_x, p.to_y = s.offset_y;
        }
        place(picture, role, p, kEverywhere, e.kind == Kind::Sprite, &through);
        // The mask's own colours cover the window's frame, over what shows through it.
        if (const auto [covers, at] = settle(mask, Role::WindowCovers, shifted(s.x, s.y)); covers)
            draw_placed(canvas, *covers, at, frame.clip, false, nullptr);
        break;
    }
    }
}

bool ElementShown::operator==(const ElementShown& o) const {
    auto same = [](auto a, auto b) {
        using Bits = std::conditional_t<sizeof(a) == 8, uint64_t, uint32_t>;
        return bit_cast<Bits>(a) == bit_cast<Bits>(b);
    };
    return bitmap == o.bitmap && icon_state == o.icon_state && hidden == o.hidden && luminous == o.luminous &&
           x == o.x && y == o.y && offset_x == o.offset_x && offset_y == o.offset_y &&
           same(turn_cos, o.turn_cos) && same(turn_sin, o.turn_sin) &&
           same(strip_offset_px[0], o.strip_offset_px[0]) && same(strip_offset_px[1], o.strip_offset_px[1]) &&
           same(slide_px[0], o.slide_px[0]) && same(slide_px[1], o.slide_px[1]) &&
           same(picture_scale[0], o.picture_scale[0]) && same(picture_scale[1], o.picture_scale[1]);
}

uint32_t picture_id(Kind kind, const ElementShown& shown) {
    return kind == Kind::Icon ? shown.bitmap + static_cast<uint32_t>(shown.icon_state) : shown.bitmap;
}

bool has_mask(Kind kind) { return kind == Kind::MovingImage || kind == Kind::Sprite; }

uint32_t mask_id(const ElementShown& shown, uint32_t mask_step) { return shown.bitmap + mask_step; }

bool background_covers(std::span<const ElementLook> elements) {
    if (elements.empty() || elements.front().depth != 0 || elements.front().shown.hidden)
        return false;
    const ElementShown& root = elements.front().shown;
    return root.x == root.offset_x && root.y == root.offset_y;
}

void Renderer::draw(Image& target, const GaugeBox& box, const GaugeLook& gauge, const View& view) {
    const std::span<const ElementLook> states = gauge.elements;
    const Frame frame{double(box.width) / gauge.background_width,
                      double(box.height) / gauge.background_height, double(box.x), double(box.y),
                      Box{box.x, box.y, box.x + box.width, box.y + box.height}.meet(
                          {0, 0, target.width(), target.height()})};
    if (frame.clip.empty() || !std::isfinite(frame.scale_x) || !std::isfinite(frame.scale_y))
        return;
    const Box& clip = frame.clip;
    // Without its background a gauge is drawn on black.
    if (!background_covers(states)) {
        target.fill_rect(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0, Rgba{0, 0, 0, 255});
        for (const ElementLook& state : states)
            if (!state.shown.hidden)
                draw_element(target, frame, state, view, state.depth == 0);
        return;
    }
    // The background covers the box: what it and the pictures standing still over it draw
    // depends on nothing else, and is kept when it stands still itself.
    layers_.clear();
    size_t moving = states.size();
    for (size_t i = 0; i < states.size() && moving == states.size(); ++i) {
        Standing standing;
        if (states[i].shown.hidden)
            continue;
        draw_element(target, frame, states[i], view, states[i].depth == 0, &standing);
        if (standing.texture)
            layers_.push_back({i, standing});
        else
            moving = i;
    }
    Still& still = still_[gauge.key];
    const bool same = !layers_.empty() && still.layers == layers_ && still.x0 == clip.x0 &&
                      still.y0 == clip.y0 && still.x1 == clip.x1 && still.y1 == clip.y1;
    if (same && !still.pixels.empty()) {
        target.copy(still.pixels, clip.x0, clip.y0);
    } else {
        for (size_t i = 0; i < moving; ++i)
            if (!states[i].shown.hidden)
                draw_element(target, frame, states[i], view, states[i].depth == 0);
        if (same) {
            still.pixels = Image(clip.x1 - clip.x0, clip.y1 - clip.y0);
            for (int y = clip.y0; y < clip.y1; ++y)
                std::copy(target.row(y) + clip.x0, target.row(y) + clip.x1, still.pixels.row(y - clip.y0));
        } else {
            still = {layers_, clip.x0, clip.y0, clip.x1, clip.y1, {}};
        }
    }
    for (size_t i = moving; i < states.size(); ++i)
        if (!states[i].shown.hidden)
            draw_element(target, frame, states[i], view, states[i].depth == 0);
}

void draw_panel(Renderer& renderer, const PanelLook& panel, const View& view, Image& into, bool mouse_areas,
                double scale) {
    auto scaled = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    const int width_px = std::max(1, scaled(panel.width)), height_px = std::max(1, scaled(panel.height));
    const Rgba colour = view.night ? night_dimmed(panel.colour) : panel.colour;
    if (into.width() != width_px || into.height() != height_px)
        into = Image(width_px, height_px);
    std::vector<GaugeBox> boxes(panel.gauges.size());
    std::vector<GaugeBox> covered; // boxes their gauges' backgrounds cover
    for (size_t i = 0; i < panel.gauges.size(); ++i) {
        const PanelGaugeLook& g = panel.gauges[i];
        const int x = scaled(g.x), y = scaled(g.y);
        boxes[i] = {x, y, scaled(g.x + g.width) - x, scaled(g.y + g.height) - y};
        if (g.shown && background_covers(g.look.elements))
            covered.push_back(boxes[i]);
    }
    // The panel's colour only between the gauges, which cover the rest.
    const std::vector<Rgba> colour_row(static_cast<size_t>(width_px), colour);
    auto fill = [&](int y, int from, int to) {
        if (from < to)
            std::copy(colour_row.begin() + from, colour_row.begin() + to, into.row(y) + from);
    };
    // Between two consecutive edges of the boxes every row has the same gaps.
    std::vector<int> edges = {0, height_px};
    for (const GaugeBox& b : covered)
        edges.insert(edges.end(), {std::clamp(b.y, 0, height_px), std::clamp(b.y + b.height, 0, height_px)});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> spans;
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        const int y0 = edges[band], y1 = edges[band + 1];
        spans.clear();
        for (const GaugeBox& b : covered)
            if (y0 >= b.y && y0 < b.y + b.height)
                spans.push_back({b.x, b.x + b.width});
        std::sort(spans.begin(), spans.end());
        for (int y = y0; y < y1; ++y) {
            int x = 0;
            for (const auto& [from, to] : spans) {
                fill(y, x, std::clamp(from, x, width_px));
                x = std::clamp(to, x, width_px);
            }
            fill(y, x, width_px);
        }
    }
    std::vector<PlacedAreas> placed;
    for (size_t i = 0; i < panel.gauges.size(); ++i) {
        const PanelGaugeLook& g = panel.gauges[i];
        if (!g.shown)
            continue;
        renderer.draw(into, boxes[i], g.look, view);
        if (mouse_areas)
            placed.push_back({g.areas, boxes[i].x, boxes[i].y, scale});
    }
    // Over every gauge, all at once, so that no label covers another gauge's labels.
    if (mouse_areas)
        Renderer::outline_mouse_areas(into, placed);
}

Image Renderer::element_alone(const ElementLook& element, int width_px, int height_px, const View& view) {
    Image canvas(width_px, height_px);
    const Frame same{1, 1, 0, 0, {0, 0, canvas.width(), canvas.height()}};
    draw_element(canvas, same, element, view, false);
    return canvas;
}

namespace {

constexpr int kLabelScale = 1;
constexpr int kLabelPad_px = 2;   // from the label's edge to its text
constexpr int kLabelInset_px = 2; // from an area's corner to a label inside it
constexpr int kLabelGap_px = 1;   // kept clear between a label and another label or its area

// An active area as outlined on the picture, with the label it carries.
struct LabelledArea {
    Box box;
    std::string text;
};

// A mouse area of a placed gauge, in whole pixels of the picture.
Box on_picture(const PlacedAreas& placed, const AreaOutline& box) {
    auto px = [&](double v) { return static_cast<int>(std::lround(v * placed.scale)); };
    const int x = placed.x + px(box.x), y = placed.y + px(box.y);
    return {x, y, x + px(box.w), y + px(box.h)};
}

std::vector<LabelledArea> labelled_areas(std::span<const PlacedAreas> gauges) {
    std::vector<LabelledArea> areas;
    for (const PlacedAreas& placed : gauges) {
        for (const AreaOutline& box : placed.areas)
            if (box.depth != 0 && box.kind != AreaParent)
                areas.push_back({on_picture(placed, box), box.label});
    }
    return areas;
}

Box grown(const Box& b, int by_px) { return {b.x0 - by_px, b.y0 - by_px, b.x1 + by_px, b.y1 + by_px}; }

// Boxes found by where they lie on a picture: each is kept in the cells of the finest of a few
// grids (cells of 32, 128, 512, ... pixels) in which it spans at most two cells a side, so that
// finding one that meets a label-sized box looks at a few cells of each grid, however large or
// many the boxes are.
class BoxIndex {
public:
    BoxIndex(int width_px, int height_px) {
        for (int cell_px = kFinestCell_px;; cell_px *= kCellStep) {
            levels_.push_back({cell_px, width_px / cell_px + 1, height_px / cell_px + 1, {}});
            levels_.back().cells.resize(size_t(levels_.back().columns) * size_t(levels_.back().rows));
            if (cell_px >= std::max(width_px, height_px))
                break;
        }
    }
    void add(const Box& b, int id) {
        if (b.empty())
            return;
        size_t level = 0;
        while (level + 1 < levels_.size() &&
               (b.x1 - b.x0 > levels_[level].cell_px || b.y1 - b.y0 > levels_[level].cell_px))
            ++level;
        const int index = static_cast<int>(boxes_.size());
        boxes_.push_back({b, id});
        each_cell(levels_[level], b, [&](std::vector<int>& cell) {
            cell.push_back(index);
            return false;
        });
    }
    // Whether a box kept under another id than `except` meets `b`.
    bool meets(const Box& b, int except = -1) {
        for (Level& level : levels_)
            if (each_cell(level, b, [&](std::vector<int>& cell) {
                    return std::any_of(cell.begin(), cell.end(), [&](int i) {
                        return boxes_[size_t(i)].id != except && !boxes_[size_t(i)].box.meet(b).empty();
                    });
                }))
                return true;
        return false;
    }

private:
    static constexpr int kFinestCell_px = 32;
    static constexpr int kCellStep = 4;
    struct Level {
        int cell_px, columns, rows;
        std::vector<std::vector<int>> cells;
    };
    struct Kept {
        Box box;
        int id;
    };
    // Calls `visit` on each cell of the level that `b` reaches (limited to the grid), until it
    // returns true; returns whether it did.
    template <typename F> static bool each_cell(Level& level, const Box& b, F&& visit) {
        auto column = [&](int x) { return std::clamp(x / level.cell_px, 0, level.columns - 1); };
        auto row = [&](int y) { return std::clamp(y / level.cell_px, 0, level.rows - 1); };
        for (int r = row(std::max(b.y0, 0)); r <= row(std::max(b.y1 - 1, 0)); ++r)
            for (int c = column(std::max(b.x0, 0)); c <= column(std::max(b.x1 - 1, 0)); ++c)
                if (visit(level.cells[size_t(r) * size_t(level.columns) + size_t(c)]))
                    return true;
        return false;
    }
    std::vector<Level> levels_;
    std::vector<Kept> boxes_;
};

// Rows a label high across the picture, with the spans that labels already take in each: where a
// label crowded out of every place beside its area goes, into the row with room nearest its
// area and there the free span nearest the area's left. The widest free span of each row is kept
// in a tree of maxima, so that the nearest row with room is found in steps of its height.
class LabelRows {
public:
    LabelRows(int width_px, int height_px, int label_h_px)
        : width_px_(width_px), label_h_px_(label_h_px),
          count_(height_px >= label_h_px ? (height_px - label_h_px) / pitch() + 1 : 0) {
        while (leaves_ < count_)
            leaves_ *= 2;
        widest_.assign(2 * size_t(leaves_), 0);
        rows_.resize(size_t(count_));
        for (int k = 0; k < count_; ++k)
            set_widest(k, width_px);
    }
    // Marks the span of a label taken (with the gap around it) in the rows it reaches.
    void take(const Box& b) {
        for (int k = std::max(0, (b.y0 - label_h_px_) / pitch()); k < count_ && k * pitch() < b.y1; ++k) {
            if (k * pitch() + label_h_px_ <= b.y0)
                continue;
            std::map<int, int>& spans = rows_[size_t(k)];
            int from = std::max(b.x0, 0), to = std::min(b.x1, width_px_);
            if (from >= to)
                continue;
            // Merged with the spans it meets, so that the row's spans stay apart.
            auto it = spans.upper_bound(from);
            if (it != spans.begin() && std::prev(it)->second >= from)
                --it;
            while (it != spans.end() && it->first <= to) {
                from = std::min(from, it->first);
                to = std::max(to, it->second);
                it = spans.erase(it);
            }
            spans.emplace(from, to);
            set_widest(k, widest_gap(spans));
        }
    }
    // A free place `w` wide nearest (x, y), or nothing when no row has room for it.
    std::optional<Box> place(int x, int y, int w) const {
        if (count_ == 0 || widest_[1] < w)
            return std::nullopt;
        const int near = std::clamp(y / pitch(), 0, count_ - 1);
        const int below = search(1, 0, leaves_, near, count_ - 1, w, true);
        const int above = near > 0 ? search(1, 0, leaves_, 0, near - 1, w, false) : -1;
        const int k = below < 0                                                                    ? above
                      : above < 0 || std::abs(below * pitch() - y) < std::abs(above * pitch() - y) ? below
                                                                                                   : above;
        // The free span nearest x in that row.
        int best = -1, start = 0;
        auto consider = [&](int gap_from, int gap_to) {
            if (gap_to - gap_from < w)
                return;
            const int at = std::clamp(x, gap_from, gap_to - w);
            if (best < 0 || std::abs(at - x) < std::abs(best - x))
                best = at;
        };
        for (const auto& [from, to] : rows_[size_t(k)]) {
            consider(start, from);
            start = to;
        }
        consider(start, width_px_);
        return Box{best, k * pitch(), best + w, k * pitch() + label_h_px_};
    }

private:
    int pitch() const { return label_h_px_ + kLabelGap_px; }
    int widest_gap(const std::map<int, int>& spans) const {
        int widest = 0, start = 0;
        for (const auto& [from, to] : spans) {
            widest = std::max(widest, from - start);
            start = to;
        }
        return std::max(widest, width_px_ - start);
    }
    void set_widest(int k, int w) {
        size_t at = size_t(leaves_ + k);
        widest_[at] = w;
        for (at /= 2; at >= 1; at /= 2)
            widest_[at] = std::max(widest_[2 * at], widest_[2 * at + 1]);
    }
    // The first row of from..to (or the last, where not `first`) with a free span of `w`, or -1.
    int search(size_t node, int lo, int hi, int from, int to, int w, bool first) const {
        if (hi <= from || lo > to || widest_[node] < w)
            return -1;
        if (hi - lo == 1)
            return lo;
        const int mid = (lo + hi) / 2;
        const int near = first ? search(2 * node, lo, mid, from, to, w, first)
                               : search(2 * node + 1, mid, hi, from, to, w, first);
        if (near >= 0)
            return near;
        return first ? search(2 * node + 1, mid, hi, from, to, w, first)
                     : search(2 * node, lo, mid, from, to, w, first);
    }
    int width_px_, label_h_px_, count_;
    int leaves_ = 1;
    std::vector<int> widest_;
    std::vector<std::map<int, int>> rows_;
};

} // namespace

std::vector<MouseLabel> mouse_labels(std::span<const PlacedAreas> gauges, int width_px, int height_px) {
    const std::vector<LabelledArea> areas = labelled_areas(gauges);
    std::vector<MouseLabel> labels;
    const int h = Image::text_height(kLabelScale) + 1;
    // The areas' outlines, and the labels placed so far, each with the gap around it.
    BoxIndex outlines(width_px, height_px), taken(width_px, height_px);
    for (size_t i = 0; i < areas.size(); ++i)
        outlines.add(grown(areas[i].box, kLabelGap_px), static_cast<int>(i));
    LabelRows rows(width_px, height_px, h);
    for (size_t i = 0; i < areas.size(); ++i) {
        const Box& area = areas[i].box;
        // The text's width ends with the blank column after its last letter.
        const int w = Image::text_width(areas[i].text, kLabelScale) + 2 * kLabelPad_px - 1;
        auto at = [&](int x, int y) { return Box{x, y, x + w, y + h}; };
        auto free = [&](const Box& b) {
            return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= width_px && b.y1 <= height_px && !taken.meets(b);
        };
        // Inside the area where it fits, else beside it: right, left, below, above.
        std::vector<Box> beside;
        const Box inside = at(area.x0 + kLabelInset_px, area.y0 + kLabelInset_px);
        if (inside.x1 + kLabelInset_px <= area.x1 && inside.y1 + kLabelInset_px <= area.y1)
            beside.push_back(inside);
        beside.push_back(at(area.x1 + kLabelGap_px, area.y0));
        beside.push_back(at(area.x0 - kLabelGap_px - w, area.y0));
        beside.push_back(at(area.x0, area.y1 + kLabelGap_px));
        beside.push_back(at(area.x0, area.y0 - kLabelGap_px - h));
        std::optional<Box> chosen;
        for (bool keep_clear : {true, false}) // of the other areas' outlines, while there is room
            for (const Box& b : beside)
                if (!chosen && free(b) && (!keep_clear || !outlines.meets(b, static_cast<int>(i))))
                    chosen = b;
        // Crowded out of every place beside the area: the nearest row with room, there nearest
        // the area's left.
        if (!chosen)
            chosen =
                rows.place(std::clamp(area.x0 + kLabelInset_px, 0, std::max(0, width_px - w)), area.y0, w);
        if (!chosen)
            continue; // no room anywhere on the picture: the outline alone
        taken.add(grown(*chosen, kLabelGap_px), static_cast<int>(i));
        rows.take(grown(*chosen, kLabelGap_px));
        labels.push_back({areas[i].text, chosen->x0, chosen->y0, w, h});
    }
    return labels;
}

void Renderer::outline_mouse_areas(Image& target, std::span<const PlacedAreas> gauges) {
    constexpr Rgba kParent = {150, 90, 200, 255};
    constexpr Rgba kChild = {255, 196, 0, 255};
    constexpr Rgba kLabelGround = {0, 0, 0, 200};
    for (const PlacedAreas& placed : gauges)
        for (const AreaOutline& box : placed.areas) {
            if (box.depth == 0)
                continue;
            const Box b = on_picture(placed, box);
            const bool parent = box.kind == AreaParent;
            target.outline_rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, parent ? 1 : 2,
                                parent ? kParent : kChild);
        }
    // Over every outline, so that a label reaching past its gauge stays whole.
    for (const MouseLabel& label : mouse_labels(gauges, target.width(), target.height())) {
        target.fill_rect(label.x, label.y, label.w, label.h, kLabelGround);
        target.text(label.x + kLabelPad_px, label.y + 1, label.text, kLabelScale, kChild);
    }
}

} // namespace bench

namespace bench {
namespace {

// An unsigned 128-bit integer, for the emulated x87 arithmetic below (32-bit targets have no
// built-in type this wide).
struct Wide {
    uint64_t hi = 0, lo = 0;
};

Wide product(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu)};
}

Wide sum(Wide a, Wide b) {
    const uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo), lo};
}

Wide difference(Wide a, Wide b) { return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }

bool less(Wide a, Wide b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

Wide shifted_left(Wide a, int n) { // n from 0 to 127
    if (n == 0)
        return a;
    if (n >= 64)
        return {a.lo << (n - 64), 0};
    return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

int top_bit(Wide a) { // of a nonzero value
    return a.hi ? 127 - std::countl_zero(a.hi) : 63 - std::countl_zero(a.lo);
}

// A positive number as the x87 holds it in extended precision: a 64-bit significand with its top
// bit set, times two to the power of `exponent`.
struct Extended {
    uint64_t significand;
    int exponent;
};

// A nonzero 128-bit value times 2^exponent, rounded to 64 bits, to nearest, ties to even.
Extended rounded_to_extended(Wide v, int exponent) {
    const int top = top_bit(v);
    if (top <= 63)
        return {v.lo << (63 - top), exponent - (63 - top)};
    const int drop = top - 63; // 1 to 64
    const uint64_t kept = drop == 64 ? v.hi : (v.hi << (64 - drop)) | (v.lo >> drop);
    const uint64_t dropped = drop == 64 ? v.lo : v.lo & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    const bool up = dropped > half || (dropped == half && (kept & 1));
    if (up && kept == ~uint64_t{0})
        return {uint64_t{1} << 63, exponent + drop + 1};
    return {kept + up, exponent + drop};
}

// A double's magnitude as an integer times a power of two; zero for zero.
std::pair<uint64_t, int> integer_of(double v) {
    const uint64_t bits = bit_cast<uint64_t>(v) & ~(uint64_t{1} << 63);
    const int biased = static_cast<int>(bits >> 52);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0)
        return {fraction, -1074};
    return {fraction | (uint64_t{1} << 52), biased - 1075};
}

Extended square(double v) {
    const auto [m, e] = integer_of(v);
    return rounded_to_extended(product(m, m), 2 * e);
}

// a + b rounded to extended precision, to nearest, ties to even.
Extended added(Extended a, Extended b) {
    if (a.exponent < b.exponent)
        std::swap(a, b);
    const int apart = a.exponent - b.exponent;
    if (apart >= 65) // b is less than half of a's last bit
        return a;
    if (apart == 64) { // b lies between half of a's last bit and all of it
        const bool up = b.significand > (uint64_t{1} << 63) || (a.significand & 1);
        if (!up)
            return a;
        if (a.significand == ~uint64_t{0})
            return {uint64_t{1} << 63, a.exponent + 1};
        return {a.significand + 1, a.exponent};
    }
    return rounded_to_extended(sum(shifted_left({0, a.significand}, apart), {0, b.significand}), b.exponent);
}

// The square root rounded to extended precision, to nearest (a tie cannot occur).
Extended root(Extended v) {
    // N = significand * 2^shift, with an even exponent left over: N's root has 64 bits.
    const int shift = (v.exponent & 1) ? 63 : 64;
    const Wide n = shifted_left({0, v.significand}, shift);
    // From the root in doubles, within some 2^11 of it; one step of Newton's brings it within one.
    constexpr uint64_t kLeast = uint64_t{1} << 63, kMost = ~uint64_t{0};
    const double estimate = std::sqrt(std::ldexp(static_cast<double>(v.significand), shift));
    uint64_t q = estimate >= 0x1p64 ? kMost : std::max(kLeast, static_cast<uint64_t>(estimate));
    auto approximately = [](Wide w) {
        return std::ldexp(static_cast<double>(w.hi), 64) + static_cast<double>(w.lo);
    };
    const Wide square_q = product(q, q);
    if (less(n, square_q)) {
        const auto step = static_cast<uint64_t>(approximately(difference(square_q, n)) / (2.0 * q));
        q = q - kLeast < step ? kLeast : q - step;
    } else {
        const auto step = static_cast<uint64_t>(approximately(difference(n, square_q)) / (2.0 * q));
        q = kMost - q < step ? kMost : q + step;
    }
    while (q > kLeast && less(n, product(q, q)))
        --q;
    while (q != kMost && !less(n, product(q + 1, q + 1)))
        ++q;
    // Up where N - q^2 > q: the root then lies past q + 1/2.
    const Wide rest = difference(n, product(q, q));
    const bool up = less({0, q}, rest);
    const int exponent = (v.exponent - shift) / 2;
    if (up && q == ~uint64_t{0})
        return {uint64_t{1} << 63, exponent + 1};
    return {q + up, exponent};
}

// The extended value rounded once to a double, to nearest, ties to even, as a store from the x87 does.
double to_double(Extended v) {
    // Bits dropped: 11 for a normal double, more where it falls below them.
    constexpr int kLowestBit = -1074; // of a double's, the least subnormal
    const int drop = std::max(11, kLowestBit - v.exponent);
    if (drop > 64)
        return 0;
    const uint64_t kept = drop == 64 ? 0 : v.significand >> drop;
    const uint64_t dropped = drop == 64 ? v.significand : v.significand & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    const bool up = dropped > half || (dropped == half && (kept & 1));
    return std::ldexp(static_cast<double>(kept + up), v.exponent + drop);
}

} // namespace

double extended_hypot_emulated(double x, double y) {
    if (std::isinf(x) || std::isinf(y))
        return std::numeric_limits<double>::infinity();
    if (std::isnan(x) || std::isnan(y))
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0 && y == 0)
        return 0;
    if (x == 0 || y == 0)
        return to_double(root(square(x == 0 ? y : x)));
    return to_double(root(added(square(x), square(y))));
}

double extended_hypot(double x, double y) {
#if defined(__i386__) || defined(__x86_64__)
    if (std::isinf(x) || std::isinf(y))
        return std::numeric_limits<double>::infinity();
    const long double lx = x, ly = y;
    return static_cast<double>(sqrtl(lx * lx + ly * ly));
#else
    return extended_hypot_emulated(x, y);
#endif
}

} // namespace bench
