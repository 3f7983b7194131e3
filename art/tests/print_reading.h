// Reading what a picture prints: its bright marks taken apart, each glyph read against the art's own font.
#pragma once
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "art/bmp8.h"
#include "art/canvas.h"

namespace art::reading {

inline constexpr double kPi = 3.14159265358979323846;

// The build writes every module's pictures to build/art/<module>/<id>.bmp (`make art`).
inline std::optional<IndexedImage> built(const std::string& module, unsigned id) {
    const std::filesystem::path path =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "build" / "art" / module /
        (std::to_string(id) + ".bmp");
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return decode_bmp(bytes);
}

inline double brightness(Rgb c) { return std::max({c.r, c.g, c.b}); }

// How much ink covers each pixel of a box, 0 to 1: a glyph as drawn, or as the test renders it.
struct Ink {
    int width = 0, height = 0;
    std::vector<double> cover;
    double at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : cover[static_cast<size_t>(y * width + x)];
    }
};

struct Box {
    int left, top, right, bottom; // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centre_x() const { return (left + right) / 2.0; }
    double centre_y() const { return (top + bottom) / 2.0; }
};

inline constexpr double kInkEdge = 0.4; // a pixel this covered belongs to the glyph's outline

inline std::optional<Box> inked_box(const Ink& ink) {
    std::optional<Box> box;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.at(x, y) > kInkEdge) {
                if (!box)
                    box = Box{x, y, x, y};
                box->left = std::min(box->left, x);
                box->right = std::max(box->right, x);
                box->top = std::min(box->top, y);
                box->bottom = std::max(box->bottom, y);
            }
    return box;
}

// A glyph scaled to a fixed height and centred across a square grid, keeping its proportions,
// so that a narrow 1 stays narrow.
inline constexpr int kGrid = 24;
inline std::vector<double> normalised(const Ink& ink) {
    std::vector<double> grid(kGrid * kGrid, 0.0);
    const std::optional<Box> box = inked_box(ink);
    if (!box)
        return grid;
    const double px_per_cell = box->height() / static_cast<double>(kGrid);
    auto sample = [&](double x, double y) {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        return ink.at(x0, y0) * (1 - fx) * (1 - fy) + ink.at(x0 + 1, y0) * fx * (1 - fy) +
               ink.at(x0, y0 + 1) * (1 - fx) * fy + ink.at(x0 + 1, y0 + 1) * fx * fy;
    };
    for (int gy = 0; gy < kGrid; ++gy)
        for (int gx = 0; gx < kGrid; ++gx)
            grid[gy * kGrid + gx] = sample(box->centre_x() + (gx + 0.5 - kGrid / 2.0) * px_per_cell,
                                           box->top - 0.5 + (gy + 0.5) * px_per_cell);
    return grid;
}

// One character of the art's font as the test draws it, white on black.
inline Ink rendered(const std::string& text, const Font& font) {
    const int w = static_cast<int>(font.size_px * 2) + 8, h = static_cast<int>(font.size_px * 2) + 8;
    Canvas canvas(w, h);
    canvas.fill({0, 0, 0, 255});
    canvas.text(canvas.centre(), text, font, {255, 255, 255, 255});
    Ink ink{w, h, std::vector<double>(static_cast<size_t>(w * h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink.cover[static_cast<size_t>(y * w + x)] = canvas.pixel(x, y).r / 255.0;
    return ink;
}

// Each character of a plain string as a glyph of its own.
inline std::vector<std::string> glyphs(const std::string& characters) {
    std::vector<std::string> out;
    for (char c : characters)
        out.push_back(std::string(1, c));
    return out;
}

// Reads one glyph: the one of `alphabet` whose rendering, in any weight and width of the font at
// the glyph's own height, as wide as drawn or narrowed as small dials' numerals are, lies nearest
// to its ink.
inline constexpr double kNarrow = 0.8;

class Reader {
public:
    explicit Reader(std::vector<std::string> alphabet) : alphabet_(std::move(alphabet)) {}
    explicit Reader(const std::string& characters) : Reader(glyphs(characters)) {}

    std::string read(const Ink& ink) {
        const std::optional<Box> box = inked_box(ink);
        if (!box)
            return " ";
        const std::vector<double> seen = normalised(ink);
        std::string best = "?";
        double best_distance = INFINITY;
        for (bool bold : {true, false})
            for (bool condensed : {false, true})
                for (double width : {1.0, kNarrow}) {
                    const double size_px = font_size_for(box->height(), bold, condensed);
                    for (const std::string& glyph : alphabet_) {
                        const std::vector<double>& ref = reference(glyph, {size_px, bold, condensed, width});
                        double distance = 0;
                        for (size_t i = 0; i < seen.size(); ++i)
                            distance += (seen[i] - ref[i]) * (seen[i] - ref[i]);
                        if (distance < best_distance) {
                            best_distance = distance;
                            best = glyph;
                        }
                    }
                }
        return best;
    }

private:
    // The font size at which a capital or a digit stands `height_px` tall.
    double font_size_for(int height_px, bool bold, bool condensed) {
        constexpr double kProbe_px = 40;
        const Ink probe = rendered("0", {kProbe_px, bold, condensed});
        return kProbe_px * height_px / inked_box(probe)->height();
    }

    const std::vector<double>& reference(const std::string& glyph, const Font& font) {
        const auto key =
            std::make_tuple(glyph, std::lround(font.size_px * 4), font.bold, font.condensed, font.width);
        auto found = references_.find(key);
        if (found == references_.end())
            found = references_.emplace(key, normalised(rendered(glyph, font))).first;
        return found->second;
    }

    std::vector<std::string> alphabet_;
    std::map<std::tuple<std::string, long, bool, bool, double>, std::vector<double>> references_;
};

inline const std::string kDigits = "0123456789";
inline const std::string kLettering = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The ink of a box of a picture against its darkest ground.
inline Ink ink_of(const IndexedImage& picture, int left, int top, int width, int height) {
    std::vector<double> levels;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            levels.push_back(brightness(picture.at(x, y)));
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const double ground = sorted[sorted.size() / 5], full = sorted.back();
    Ink ink{width, height, {}};
    for (double level : levels)
        ink.cover.push_back(full > ground ? std::clamp((level - ground) / (full - ground), 0.0, 1.0) : 0.0);
    return ink;
}

// A word printed on a picture: its text, the box it covers and the marks it is made of.
struct Word {
    std::string text;
    Box box;
    std::vector<int> marks;
};

// All a picture prints: its bright marks (numbered, each pixel's mark or -1) and the words read
// from them.
struct Print {
    int width = 0, height = 0;
    std::vector<int> mark_at; // per pixel, top row first
    std::vector<Box> marks;
    std::vector<Word> words;

    int mark(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? -1 : mark_at[static_cast<size_t>(y * width + x)];
    }
};

inline constexpr double kInk = 110; // brightness of lettering and marks

// The lettering of a picture: bright marks on its dark ground, taken apart into connected marks,
// each mark of a glyph's size read as one character, neighbours on one line joined into words.
// A short bar just left of a word is its minus sign. Ticks read as stray one-letter words. With
// `points`, a small roundish mark on a word's baseline just before it or between two words is a
// decimal point ("1.5", ".5").
inline Print read_print(const IndexedImage& face, Reader& reader, bool points = false) {
    constexpr int kSmallest_px = 6, kLargest_px = 40; // glyph heights
    const int w = face.width_px, h = face.height_px;
    Print print{w, h, std::vector<int>(static_cast<size_t>(w * h), -1), {}, {}};
    std::vector<int>& mark = print.mark_at;
    std::vector<Box>& boxes = print.marks;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (mark[y0 * w + x0] >= 0 || brightness(face.at(x0, y0)) <= kInk)
                continue;
            const int id = static_cast<int>(boxes.size());
            Box box{x0, y0, x0, y0};
            std::vector<std::pair<int, int>> open = {{x0, y0}};
            mark[y0 * w + x0] = id;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || mark[ny * w + nx] >= 0 ||
                            brightness(face.at(nx, ny)) <= kInk)
                            continue;
                        mark[ny * w + nx] = id;
                        open.push_back({nx, ny});
                    }
            }
            boxes.push_back(box);
        }
    // One mark's ink, with the faint edge pixels around it and nothing of other marks.
    auto ink_of_mark = [&](int id) {
        const Box& b = boxes[id];
        const int left = b.left - 1, top = b.top - 1, width = b.width() + 2, height = b.height() + 2;
        double ground = 255, full = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h) {
                    ground = std::min(ground, brightness(face.at(x, y)));
                    full = std::max(full, brightness(face.at(x, y)));
                }
        Ink ink{width, height, std::vector<double>(static_cast<size_t>(width * height), 0.0)};
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h)
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < w && ny < h && mark[ny * w + nx] == id;
                    }
                const int other = mark[y * w + x];
                if (near && (other < 0 || other == id))
                    ink.cover[static_cast<size_t>((y - top) * width + (x - left))] =
                        std::clamp((brightness(face.at(x, y)) - ground) / (full - ground), 0.0, 1.0);
            }
        return ink;
    };

    constexpr int kPointFrom_px = 2, kPointTo_px = 5;
    std::vector<Word> glyphs, bars, dots;
    for (int id = 0; id < static_cast<int>(boxes.size()); ++id) {
        const Box& b = boxes[id];
        if (b.height() >= kSmallest_px && b.height() <= kLargest_px && b.width() <= b.height() * 3 / 2 + 1)
            glyphs.push_back({reader.read(ink_of_mark(id)), b, {id}});
        else if (b.height() <= 4 && b.width() > b.height() + 1)
            bars.push_back({"-", b, {id}});
        else if (points && b.height() >= kPointFrom_px && b.height() <= kPointTo_px &&
                 std::abs(b.width() - b.height()) <= 2)
            dots.push_back({".", b, {id}});
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Word& a, const Word& b) { return a.box.left < b.box.left; });
    std::vector<Word>& words = print.words;
    for (const Word& g : glyphs) {
        auto same_line = [&](const Word& word) {
            const int overlap =
                std::min(word.box.bottom, g.box.bottom) - std::max(word.box.top, g.box.top) + 1;
            const int gap = g.box.left - word.box.right - 1;
            const int tall = std::max(word.box.height(), g.box.height());
            return overlap * 2 > std::min(word.box.height(), g.box.height()) && gap >= -1 && gap * 2 < tall;
        };
        const auto word = std::find_if(words.begin(), words.end(), same_line);
        if (word == words.end()) {
            words.push_back(g);
            continue;
        }
        word->text += g.text;
        word->box = {word->box.left, std::min(word->box.top, g.box.top), g.box.right,
                     std::max(word->box.bottom, g.box.bottom)};
        word->marks.push_back(g.marks.front());
    }
    auto join = [](Word& into, const Word& more) {
        into.text += more.text;
        into.box = {std::min(into.box.left, more.box.left), std::min(into.box.top, more.box.top),
                    std::max(into.box.right, more.box.right), std::max(into.box.bottom, more.box.bottom)};
        into.marks.insert(into.marks.end(), more.marks.begin(), more.marks.end());
    };
    for (const Word& dot : dots) {
        auto beside = [&](const Word& word, bool before) {
            const int gap = before ? dot.box.left - word.box.right - 1 : word.box.left - dot.box.right - 1;
            return word.text != "." && gap >= 0 && gap * 2 < word.box.height() &&
                   std::abs(word.box.bottom - dot.box.bottom) <= 2;
        };
        const auto left =
            std::find_if(words.begin(), words.end(), [&](const Word& w) { return beside(w, true); });
        const auto right =
            std::find_if(words.begin(), words.end(), [&](const Word& w) { return beside(w, false); });
        if (right == words.end())
            continue;
        Word point = dot;
        join(point, *right);
        if (left != words.end()) {
            join(*left, point);
            words.erase(right);
        } else {
            *right = point;
        }
    }
    for (Word& word : words)
        for (const Word& bar : bars) {
            const int gap = word.box.left - bar.box.right - 1;
            if (gap >= 0 && gap * 2 < word.box.height() && bar.box.width() <= word.box.height() &&
                std::fabs(bar.box.centre_y() - word.box.centre_y()) * 4 < word.box.height()) {
                word.text = "-" + word.text;
                word.box.left = bar.box.left;
                word.marks.push_back(bar.marks.front());
            }
        }
    return print;
}

inline std::vector<Word> words_of(const IndexedImage& face, Reader& reader) {
    return read_print(face, reader).words;
}

inline double angle_deg(double from_x, double from_y, double to_x, double to_y) {
    return std::atan2(to_y - from_y, to_x - from_x) * 180 / kPi;
}

inline double apart_deg(double a_deg, double b_deg) {
    return std::fabs(std::remainder(a_deg - b_deg, 360.0));
}

// Where a radial mark crosses a ray from the pivot between two radii: the brightness across the
// ray, sampled between pixels, at every half pixel of radius where one narrow bright line crosses
// it; the mark is the longest unbroken run of those, and its offset the mean of the line's centres.
struct MarkFound {
    double length_px = 0;
    double offset_px = 0; // clockwise of the ray
};

inline double brightness_between(const IndexedImage& face, double x, double y) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto b = [&](int px, int py) {
        return px < 0 || py < 0 || px >= face.width_px || py >= face.height_px ? 0.0
                                                                               : brightness(face.at(px, py));
    };
    return b(x0, y0) * (1 - fx) * (1 - fy) + b(x0 + 1, y0) * fx * (1 - fy) + b(x0, y0 + 1) * (1 - fx) * fy +
           b(x0 + 1, y0 + 1) * fx * fy;
}

inline MarkFound mark_across(const IndexedImage& face, double pivot_x, double pivot_y, double ray_deg,
                             double from_px, double to_px) {
    const double a = ray_deg * kPi / 180;
    const double ux = std::cos(a), uy = std::sin(a), tx = -uy, ty = ux; // along, and clockwise across
    constexpr double kAcross_px = 4, kStep_px = 0.25, kContrast = 120, kNarrow_px = 4;
    MarkFound best, run;
    double run_sum = 0;
    for (double r = from_px; r <= to_px; r += 0.5) {
        std::vector<double> profile;
        for (double t = -kAcross_px; t <= kAcross_px; t += kStep_px)
            profile.push_back(brightness_between(face, pivot_x + r * ux + t * tx, pivot_y + r * uy + t * ty));
        const double ground = std::max(profile.front(), profile.back());
        const double peak = *std::max_element(profile.begin(), profile.end());
        double weight = 0, moment = 0, wide = 0;
        for (size_t i = 0; i < profile.size(); ++i) {
            const double above = std::max(0.0, profile[i] - ground);
            weight += above;
            moment += above * (-kAcross_px + i * kStep_px);
            if (profile[i] - ground > (peak - ground) / 2)
                wide += kStep_px;
        }
        const bool line = peak - ground > kContrast && wide < kNarrow_px &&
                          std::fabs(profile.front() - profile.back()) < kContrast / 2;
        if (line) {
            run.length_px += 0.5;
            run_sum += moment / weight;
            run.offset_px = run_sum / (run.length_px / 0.5);
            if (run.length_px > best.length_px)
                best = run;
        } else {
            run = {};
            run_sum = 0;
        }
    }
    return best;
}

} // namespace art::reading
