// What the built pictures print, read back: drum digits and face lettering against glyphs of the art's own
// font.
#include <gtest/gtest.h>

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

namespace art {
namespace {

// Reads the bitmaps that the build has written and checks what is printed on them, so the pictures
// must be built before these tests run. Lettering is read by cutting a face into connected bright
// marks, scaling each mark to a common grid and comparing it with characters drawn afresh in the
// art's font; marks on one line are then joined into words. The tests compare the words'
// directions from a pivot with those of the calibration points. Radial marks are measured apart
// from this, by sampling brightness across the ray to each point, and drum cells go to the reader
// whole.
constexpr double kPi = 3.14159265358979323846;

// The build writes every module's pictures to build/art/<module>/<id>.bmp (`make art`).
std::optional<IndexedImage> built(const std::string& module, unsigned id) {
    // Three steps up from art/tests/print_test.cpp reach the folder that holds both art and build.
    // The id is written in decimal, so HxVarn's 0x1100 is looked up as 4352.bmp.
    const std::filesystem::path path =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "build" / "art" / module /
        (std::to_string(id) + ".bmp");
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return decode_bmp(bytes);
}

// Takes the strongest channel, 0 to 255, so saturated red counts as bright as white. Thresholds in
// this file are on that scale, not on a sum of channels.
double brightness(Rgb c) { return std::max({c.r, c.g, c.b}); }

// How much ink covers each pixel of a box, 0 to 1: a glyph as drawn, or as the test renders it.
struct Ink {
    int width = 0, height = 0;
    std::vector<double> cover;
    // Outside the box there is no ink, so samples may run past the edges without a check by the
    // caller.
    double at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : cover[static_cast<size_t>(y * width + x)];
    }
};

// Both ends belong to the box: left 3 and right 5 make a width of 3 and a centre of 4.
struct Box {
    int left, top, right, bottom; // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centre_x() const { return (left + right) / 2.0; }
    double centre_y() const { return (top + bottom) / 2.0; }
};

constexpr double kInkEdge = 0.4; // a pixel this covered belongs to the glyph's outline

// Yields nothing when no pixel is covered by more than kInkEdge; callers use that to recognise a
// blank.
std::optional<Box> inked_box(const Ink& ink) {
    std::optional<Box> box;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.at(x, y) > kInkEdge) {
                // The first inked pixel seeds the box, and the lines below then widen it with each
                // further one.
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
constexpr int kGrid = 24;
// Blank ink gives an all-zero grid. The grid spans the glyph's height in both directions, so the
// sides of a glyph wider than it is tall are cut off.
std::vector<double> normalised(const Ink& ink) {
    std::vector<double> grid(kGrid * kGrid, 0.0);
    const std::optional<Box> box = inked_box(ink);
    if (!box)
        return grid;
    // A glyph 12 pixels tall is sampled every 0.5 pixel, one 48 tall every 2 pixels.
    const double px_per_cell = box->height() / static_cast<double>(kGrid);
    // Blends the four pixels around a point by nearness. It uses floor because a cast alone would
    // round -0.25 to 0 instead of -1 and spoil the weights just outside the edge.
    auto sample = [&](double x, double y) {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        return ink.at(x0, y0) * (1 - fx) * (1 - fy) + ink.at(x0 + 1, y0) * fx * (1 - fy) +
               ink.at(x0, y0 + 1) * (1 - fx) * fy + ink.at(x0 + 1, y0 + 1) * fx * fy;
    };
    // Pixel centres lie on whole numbers, so the glyph's upper edge is at top - 0.5 and each
    // sample sits in the middle of its grid cell. For a height of 12 the rows run from top - 0.25
    // to top + 11.25.
    for (int gy = 0; gy < kGrid; ++gy)
        for (int gx = 0; gx < kGrid; ++gx)
            grid[gy * kGrid + gx] = sample(box->centre_x() + (gx + 0.5 - kGrid / 2.0) * px_per_cell,
                                           box->top - 0.5 + (gy + 0.5) * px_per_cell);
    return grid;
}

// One character of the art's font as the test draws it, white on black.
Ink rendered(const std::string& text, const Font& font) {
    // Twice the font size and 8 pixels more leave room around a character: size 10 gives a canvas
    // 28 pixels square.
    const int w = static_cast<int>(font.size_px * 2) + 8, h = static_cast<int>(font.size_px * 2) + 8;
    Canvas canvas(w, h);
    canvas.fill({0, 0, 0, 255});
    canvas.text(canvas.centre(), text, font, {255, 255, 255, 255});
    Ink ink{w, h, std::vector<double>(static_cast<size_t>(w * h))};
    // White on opaque black makes the red channel alone the coverage.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink.cover[static_cast<size_t>(y * w + x)] = canvas.pixel(x, y).r / 255.0;
    return ink;
}

// Reads one glyph: the character of `alphabet` whose rendering, in any weight and width of the
// font at the glyph's own height, lies nearest to its ink.
class Reader {
public:
    explicit Reader(std::string alphabet) : alphabet_(std::move(alphabet)) {}

    // Blank ink reads as a space. Otherwise all four combinations of weight and width are tried
    // with the whole alphabet, and the smallest sum of squared differences over the 576 grid cells
    // wins.
    char read(const Ink& ink) {
        const std::optional<Box> box = inked_box(ink);
        if (!box)
            return ' ';
        const std::vector<double> seen = normalised(ink);
        char best = '?';
        double best_distance = INFINITY;
        for (bool bold : {true, false})
            for (bool condensed : {false, true}) {
                // The size is worked out anew for each weight and width, as the same nominal size
                // may stand at different heights in them.
                const double size_px = font_size_for(box->height(), bold, condensed);
                for (char c : alphabet_) {
                    const std::vector<double>& ref = reference(c, {size_px, bold, condensed});
                    double distance = 0;
                    for (size_t i = 0; i < seen.size(); ++i)
                        distance += (seen[i] - ref[i]) * (seen[i] - ref[i]);
                    // Strictly less, so on a tie the earlier candidate stays: bold before regular,
                    // then the order of the alphabet.
                    if (distance < best_distance) {
                        best_distance = distance;
                        best = c;
                    }
                }
            }
        return best;
    }

private:
    // The font size at which a capital or a digit stands `height_px` tall.
    double font_size_for(int height_px, bool bold, bool condensed) {
        // Draws a 0 at size 40, measures it and scales in proportion: if it stood 29 pixels tall,
        // a glyph 14 tall would call for size 40 * 14 / 29, about 19.3.
        constexpr double kProbe_px = 40;
        const Ink probe = rendered("0", {kProbe_px, bold, condensed});
        return kProbe_px * height_px / inked_box(probe)->height();
    }

    // Draws and normalises a character once and keeps the grid for later reads. The returned
    // reference stays valid as more are added, since a std::map doesn't move its entries.
    const std::vector<double>& reference(char c, const Font& font) {
        // Sizes are rounded to quarter pixels, so 19.2 and 19.3 share key 77 and the grid of
        // whichever was asked for first, while 19.4 gets key 78.
        const auto key = std::make_tuple(c, std::lround(font.size_px * 4), font.bold, font.condensed);
        auto found = references_.find(key);
        if (found == references_.end())
            found = references_.emplace(key, normalised(rendered(std::string(1, c), font))).first;
        return found->second;
    }

    std::string alphabet_;
    std::map<std::tuple<char, long, bool, bool>, std::vector<double>> references_;
};

const std::string kDigits = "0123456789";
// Digits stand before letters, so a 0 and an O that fit equally well in the same weight and width
// read as 0.
const std::string kLettering = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The ink of a box of a picture against its darkest ground.
Ink ink_of(const IndexedImage& picture, int left, int top, int width, int height) {
    // Unlike words_of, this looks for no separate marks: everything in the box counts as one
    // glyph, so the box must hold just one.
    std::vector<double> levels;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            levels.push_back(brightness(picture.at(x, y)));
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    // The level a fifth of the way up the sorted list is the ground, so a few darker pixels don't
    // set it. In a 21 by 28 cell that is entry 117 of 588.
    const double ground = sorted[sorted.size() / 5], full = sorted.back();
    Ink ink{width, height, {}};
    // A box of one even brightness has no ink, and this test also keeps the division from zero.
    // Pixels darker than the ground are clamped to 0.
    for (double level : levels)
        ink.cover.push_back(full > ground ? std::clamp((level - ground) / (full - ground), 0.0, 1.0) : 0.0);
    return ink;
}

// A word printed on a face: its text and the box it covers.
struct Word {
    std::string text;
    Box box;
};

// The lettering of a face: bright marks on its dark ground, taken apart into connected marks,
// each mark of a glyph's size read as one character, neighbours on one line joined into words.
// A short bar just left of a word is its minus sign. Ticks read as stray one-letter words.
std::vector<Word> words_of(const IndexedImage& face, Reader& reader) {
    constexpr double kInk = 110;                      // brightness of lettering and ticks
    constexpr int kSmallest_px = 6, kLargest_px = 40; // glyph heights
    const int w = face.width_px, h = face.height_px;
    // Holds for each pixel the number of the mark that claimed it, or -1; the number is also the
    // mark's place in boxes.
    std::vector<int> mark(static_cast<size_t>(w * h), -1);
    std::vector<Box> boxes;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (mark[y0 * w + x0] >= 0 || brightness(face.at(x0, y0)) <= kInk)
                continue;
            const int id = static_cast<int>(boxes.size());
            Box box{x0, y0, x0, y0};
            // Spreads from the first pixel over all eight neighbours, so strokes that touch only
            // at a corner stay one mark. The list of open pixels stands in for recursion, which a
            // large mark could drive very deep.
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
                        // Claimed when it is queued, not when it is taken out, so no pixel is
                        // queued twice.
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
        // The mark's own box and a one-pixel frame set the scale from darkest to brightest, so dim
        // and bright lettering both run from 0 to 1.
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
                // Only pixels within one step of this mark count, which keeps its soft outline, at
                // or below kInk, but drops other things inside the box.
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < w && ny < h && mark[ny * w + nx] == id;
                    }
                // Pixels claimed by another mark are left at 0, so a close neighbour doesn't
                // distort the shape.
                const int other = mark[y * w + x];
                if (near && (other < 0 || other == id))
                    ink.cover[static_cast<size_t>((y - top) * width + (x - left))] =
                        std::clamp((brightness(face.at(x, y)) - ground) / (full - ground), 0.0, 1.0);
            }
        return ink;
    };

    std::vector<Word> glyphs, bars;
    for (int id = 0; id < static_cast<int>(boxes.size()); ++id) {
        const Box& b = boxes[id];
        // Height 6 to 40 and a width up to one and a half times the height plus 1: a mark 10 tall
        // may be 16 wide. Flat marks up to 4 tall are kept as possible minus signs; the remaining
        // marks, such as long arcs, are dropped.
        if (b.height() >= kSmallest_px && b.height() <= kLargest_px && b.width() <= b.height() * 3 / 2 + 1)
            glyphs.push_back({std::string(1, reader.read(ink_of_mark(id))), b});
        else if (b.height() <= 4 && b.width() > b.height())
            bars.push_back({"-", b});
    }
    // Words grow only at their right end, so glyphs must come from left to right.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Word& a, const Word& b) { return a.box.left < b.box.left; });
    std::vector<Word> words;
    for (const Word& g : glyphs) {
        auto same_line = [&](const Word& word) {
            // Two glyphs share a line when their rows overlap by more than half of the shorter
            // one.
            const int overlap =
                std::min(word.box.bottom, g.box.bottom) - std::max(word.box.top, g.box.top) + 1;
            const int gap = g.box.left - word.box.right - 1;
            const int tall = std::max(word.box.height(), g.box.height());
            // The gap must be less than half the taller height: at 12 pixels tall, 5 empty columns
            // still join and 6 don't. A gap of -1 means that the boxes share one column.
            return overlap * 2 > std::min(word.box.height(), g.box.height()) && gap >= -1 && gap * 2 < tall;
        };
        const auto word = std::find_if(words.begin(), words.end(), same_line);
        if (word == words.end()) {
            words.push_back(g);
            continue;
        }
        word->text += g.text;
        // The new glyph starts no further left than the word's last column, so its right edge is
        // the word's right edge.
        word->box = {word->box.left, std::min(word->box.top, g.box.top), g.box.right,
                     std::max(word->box.bottom, g.box.bottom)};
    }
    for (Word& word : words)
        for (const Word& bar : bars) {
            // For a word 12 pixels tall, the bar must end at most 5 columns before it, be at most
            // 12 wide and have its centre less than 3 rows from the word's.
            const int gap = word.box.left - bar.box.right - 1;
            if (gap >= 0 && gap * 2 < word.box.height() && bar.box.width() <= word.box.height() &&
                std::fabs(bar.box.centre_y() - word.box.centre_y()) * 4 < word.box.height()) {
                word.text = "-" + word.text;
                // The box takes in the sign, so the word's centre, from which its direction is
                // measured, moves left with it.
                word.box.left = bar.box.left;
            }
        }
    return words;
}

bool has(const std::vector<std::string>& words, const std::string& text) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

// Screen angle in degrees, growing clockwise from the right, in the range -180 to 180.
double angle_deg(double from_x, double from_y, double to_x, double to_y) {
    return std::atan2(to_y - from_y, to_x - from_x) * 180 / kPi;
}

// Measures across the seam at 180 degrees: 179 and -179 differ by 358, which leaves a remainder of
// -2, so they are 2 apart.
double apart_deg(double a_deg, double b_deg) { return std::fabs(std::remainder(a_deg - b_deg, 360.0)); }

struct Pivot {
    double x, y;
};

// A point of a calibration table with what the face prints there ("" for none).
struct Mark {
    int x, y;
    const char* numeral;
};

// The angle-of-attack dial: its pivot and table, the face marked -5 to 40 at the table's
// 26000 to 8000, and 26400 the scale's end.
constexpr Pivot kAoaPivot = {138, 138};
const std::vector<Mark> kAoaMarks = {{133, 270, ""}, {121, 267, "-5"}, {68, 246, "0"},  {6, 138, "10"},
                                     {62, 30, "20"}, {183, 15, "30"},  {264, 104, "40"}};
// The drift meter: table D, -35 to 35 degrees of drift.
constexpr Pivot kDriftPivot = {139, 139};
const std::vector<Mark> kDriftMarks = {
    {10, 173, ""}, {45, 45, ""}, {139, 6, "0"}, {233, 45, ""}, {268, 173, ""}};

// The HxVarn flight instruments: each face's pivot and the points of its table, with the numeral
// printed toward each ("" for a mark alone). The altimeter's dial is read by its 1,000-foot
// pointer, table H; its last point (999) and the Gyro's (359) lie a hair short of 0's mark and
// have none of their own.
constexpr Pivot kHxAirspeedPivot = {101, 101};
const std::vector<Mark> kHxAirspeedMarks = {{114, 8, "0"},  {157, 25, "1"}, {195, 109, "2"}, {143, 181, "3"},
                                            {54, 182, "4"}, {5, 111, "5"},  {40, 27, "6"},   {80, 7, "7"}};
constexpr Pivot kHxMachPivot = {102, 98};
// The points without a numeral still need a mark; only the reading of numerals passes over them.
const std::vector<Mark> kHxMachMarks = {{105, 4, ""},    {127, 8, "5"},   {163, 30, "6"}, {189, 72, "7"},
                                        {190, 127, "8"}, {163, 168, "9"}, {99, 194, ""},  {36, 170, ""},
                                        {10, 127, ""},   {10, 73, ""},    {35, 30, ""},   {72, 9, ""}};
constexpr Pivot kHxAltimeterPivot = {138, 122};
const std::vector<Mark> kHxAltimeterMarks = {{136, 29, "0"}, {221, 93, "2"}, {188, 192, "4"},
                                             {84, 192, "6"}, {52, 93, "8"},  {85, 47, "9"}};
constexpr Pivot kHxVsiPivot = {102, 101};
const std::vector<Mark> kHxVsiMarks = {{191, 121, "6"}, {159, 176, "4"}, {84, 195, "2"},
                                       {34, 170, "1"},  {4, 101, "0"},   {36, 32, "1"},
                                       {87, 9, "2"},    {163, 31, "4"},  {191, 86, "6"}};
constexpr Pivot kHxGyroPivot = {102, 101};
const std::vector<Mark> kHxGyroMarks = {
    {99, 7, "N"}, {115, 10, ""}, {191, 100, "E"}, {102, 195, "S"}, {7, 100, "W"}};
constexpr Pivot kHxTurnPivot = {84, 62};
const std::vector<Mark> kHxTurnMarks = {{27, 41, "L"}, {61, 17, ""}, {107, 15, ""}, {139, 39, "R"}};

// Refers to the table rather than copying it; the tables have static storage, so copies of a Dial
// can share them.
struct Dial {
    const char* module;
    unsigned id;
    Pivot pivot;
    const std::vector<Mark>* marks;
};

const Dial kHxVarnDials[] = {
    {"HxVarn", 0x1100, kHxAirspeedPivot, &kHxAirspeedMarks},
    {"HxVarn", 0x2400, kHxMachPivot, &kHxMachMarks},
    {"HxVarn", 0x1200, kHxAltimeterPivot, &kHxAltimeterMarks},
    {"HxVarn", 0x1400, kHxVsiPivot, &kHxVsiMarks},
    {"HxVarn", 0x1500, kHxGyroPivot, &kHxGyroMarks},
    {"HxVarn", 0x2300, kHxTurnPivot, &kHxTurnMarks},
};

TEST(Print, HxVarnFacesPrintEachNumeralOnTheLineToItsMark) {
    Reader reader(kLettering);
    constexpr double kOnTheLine_deg = 4;
    for (const Dial& d : kHxVarnDials) {
        SCOPED_TRACE(testing::Message() << d.module << " " << d.id);
        const std::optional<IndexedImage> face = built(d.module, d.id);
        ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
        const std::vector<Word> words = words_of(*face, reader);
        for (const Mark& m : *d.marks) {
            // An empty string means that nothing is printed there, so there is no numeral to look
            // for.
            if (!*m.numeral)
                continue;
            const double mark_deg = angle_deg(d.pivot.x, d.pivot.y, m.x, m.y);
            // Text and direction must both match, as a numeral can occur twice on one face: the
            // vertical speed table has a 6 toward (191, 121) and another toward (191, 86).
            // Distance from the pivot isn't checked.
            const auto at = std::find_if(words.begin(), words.end(), [&](const Word& w) {
                return w.text == m.numeral &&
                       apart_deg(angle_deg(d.pivot.x, d.pivot.y, w.box.centre_x(), w.box.centre_y()),
                                 mark_deg) < kOnTheLine_deg;
            });
            // Collects whatever was read within 20 degrees for the failure message, so a misread
            // numeral can be told from a misplaced one.
            std::string near;
            for (const Word& w : words)
                if (apart_deg(angle_deg(d.pivot.x, d.pivot.y, w.box.centre_x(), w.box.centre_y()), mark_deg) <
                    20)
                    near += " \"" + w.text + "\"";
            EXPECT_NE(at, words.end())
                << "\"" << m.numeral << "\" toward (" << m.x << ", " << m.y << "); read nearby:" << near;
        }
    }
}

TEST(Print, AoaFacePrintsEachNumeralOnTheLineToItsMark) {
    const std::optional<IndexedImage> face = built("Zarek_AOA", 200);
    ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
    Reader reader(kLettering);
    const std::vector<Word> words = words_of(*face, reader);
    constexpr double kOnTheLine_deg = 4;
    for (const Mark& m : kAoaMarks) {
        if (!*m.numeral)
            continue;
        const double mark_deg = angle_deg(kAoaPivot.x, kAoaPivot.y, m.x, m.y);
        // The -5 matches only if its bar was joined to the digit; it is then sought near 97.5
        // degrees, just left of straight down.
        const auto at = std::find_if(words.begin(), words.end(), [&](const Word& w) {
            return w.text == m.numeral &&
                   apart_deg(angle_deg(kAoaPivot.x, kAoaPivot.y, w.box.centre_x(), w.box.centre_y()),
                             mark_deg) < kOnTheLine_deg;
        });
        EXPECT_NE(at, words.end()) << "\"" << m.numeral << "\" toward (" << m.x << ", " << m.y << ")";
    }
}

TEST(Print, DriftFacePrintsItsScaleSidesAndLabels) {
    const std::optional<IndexedImage> face = built("Korvo_Drift", 100);
    ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
    Reader reader(kLettering);
    const std::vector<Word> words = words_of(*face, reader);
    std::vector<std::string> left, right, top;
    for (const Word& w : words) {
        // Negative is left of the pivot. A word near the middle and above the pivot goes into the
        // top list and into one of the side lists as well.
        const double x = w.box.centre_x() - kDriftPivot.x;
        if (std::fabs(x) < 10 && w.box.centre_y() < kDriftPivot.y)
            top.push_back(w.text);
        (x < 0 ? left : right).push_back(w.text);
    }
    EXPECT_TRUE(has(top, "0")) << "0 at the top";
    for (const char* side_mark : {"10", "20", "30"}) {
        EXPECT_TRUE(has(left, side_mark)) << side_mark << " on the left";
        EXPECT_TRUE(has(right, side_mark)) << side_mark << " on the right";
    }
    EXPECT_TRUE(has(left, "L")) << "L marks the left";
    EXPECT_TRUE(has(right, "R")) << "R marks the right";
    // Each letter must be missing from the other side, so a mirrored face fails too.
    EXPECT_FALSE(has(left, "R") || has(right, "L"));
    std::vector<std::string> all;
    for (const Word& w : words)
        all.push_back(w.text);
    // These labels may stand anywhere on the face; only their text is checked.
    for (const char* label : {"DRIFT", "ANGLE", "GROUND", "SPEED", "KNOTS"})
        EXPECT_TRUE(has(all, label)) << label;
}

TEST(Print, AirspeedFaceLabelsItsCounters) {
    const std::optional<IndexedImage> face = built("pellan_airspeed", 100);
    ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
    Reader reader(kLettering);
    const std::vector<Word> words = words_of(*face, reader);
    // The counters' drums stand from y 261, the Mach drums from x 54 to 97, the knots' from 115 to 154.
    std::vector<std::string> over_mach, over_knots;
    for (const Word& w : words) {
        // Keeps words whose lowest row is 241 to 260, that is within 20 rows above the drums.
        if (w.box.bottom >= 261 || w.box.bottom < 261 - 20)
            continue;
        // The column ranges reach a little past the drums on both sides, but 105 and 110 keep them
        // apart, so no word counts for both counters.
        if (w.box.centre_x() >= 40 && w.box.centre_x() <= 105)
            over_mach.push_back(w.text);
        if (w.box.centre_x() >= 110 && w.box.centre_x() <= 160)
            over_knots.push_back(w.text);
    }
    EXPECT_TRUE(has(over_mach, "CMD")) << "command";
    EXPECT_TRUE(has(over_mach, "MACH"));
    EXPECT_TRUE(has(over_knots, "KNOTS"));
}

// Red ink of the angle-of-attack face lies in one band, from the 30 mark to the 40 mark.
TEST(Print, AoaRedBandSpansThirtyToForty) {
    const std::optional<IndexedImage> face = built("Zarek_AOA", 200);
    ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
    constexpr double kAtTheMark_deg = 1.5;
    // Starting from opposite infinities, the first red pixel sets both ends.
    double from_deg = INFINITY, to_deg = -INFINITY;
    int red = 0;
    for (int y = 0; y < face->height_px; ++y)
        for (int x = 0; x < face->width_px; ++x) {
            const Rgb c = face->at(x, y);
            if (c.r < 150 || c.g > 90 || c.b > 90)
                continue;
            ++red;
            const double a_deg = angle_deg(kAoaPivot.x, kAoaPivot.y, x, y);
            // Plain minimum and maximum suffice because the expected band, from about -70 to about
            // -15 degrees, stays clear of the seam at 180.
            from_deg = std::min(from_deg, a_deg);
            to_deg = std::max(to_deg, a_deg);
        }
    ASSERT_GT(red, 100) << "a red band";
    // Screen angles: the 30 mark stands up and right of the pivot, the 40 mark further clockwise.
    EXPECT_NEAR(from_deg, angle_deg(kAoaPivot.x, kAoaPivot.y, 183, 15), kAtTheMark_deg) << "starts at 30";
    EXPECT_NEAR(to_deg, angle_deg(kAoaPivot.x, kAoaPivot.y, 264, 104), kAtTheMark_deg) << "ends at 40";
}

// Where a radial mark crosses the ray to a table point: the brightness across the ray, sampled
// between pixels, at every half pixel of radius where one narrow bright line crosses it; the
// mark is the longest unbroken run of those, and its offset the mean of the line's centres.
struct MarkFound {
    double length_px = 0;
    double offset_px = 0; // clockwise of the ray
};

// Weights the four pixels around the point by nearness, which lets a line's centre be found to a
// fraction of a pixel. Positions outside the picture count as black.
double brightness_between(const IndexedImage& face, double x, double y) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto b = [&](int px, int py) {
        return px < 0 || py < 0 || px >= face.width_px || py >= face.height_px ? 0.0
                                                                               : brightness(face.at(px, py));
    };
    return b(x0, y0) * (1 - fx) * (1 - fy) + b(x0 + 1, y0) * fx * (1 - fy) + b(x0, y0 + 1) * (1 - fx) * fy +
           b(x0 + 1, y0 + 1) * fx * fy;
}

MarkFound mark_on_ray(const IndexedImage& face, Pivot pivot, const Mark& m) {
    const double a = std::atan2(m.y - pivot.y, m.x - pivot.x);
    // For a ray straight up, (0, -1), the across direction is (1, 0), to the right, so positive
    // offsets are clockwise.
    const double ux = std::cos(a), uy = std::sin(a), tx = -uy, ty = ux; // along, and clockwise across
    const double reach_px = std::hypot(m.x - pivot.x, m.y - pivot.y);
    constexpr double kAcross_px = 4, kStep_px = 0.25, kContrast = 120, kNarrow_px = 4;
    MarkFound best, run;
    double run_sum = 0;
    // Covers the outer 40 percent of the way to the table point and 2 pixels beyond: a point 133
    // pixels out is searched from 79.8 to 135.
    for (double r = reach_px * 0.6; r <= reach_px + 2; r += 0.5) {
        std::vector<double> profile;
        for (double t = -kAcross_px; t <= kAcross_px; t += kStep_px)
            profile.push_back(brightness_between(face, pivot.x + r * ux + t * tx, pivot.y + r * uy + t * ty));
        // The brighter end of the 33 samples is the ground, so a line has to stand out from both
        // of its sides.
        const double ground = std::max(profile.front(), profile.back());
        const double peak = *std::max_element(profile.begin(), profile.end());
        double weight = 0, moment = 0, wide = 0;
        for (size_t i = 0; i < profile.size(); ++i) {
            const double above = std::max(0.0, profile[i] - ground);
            weight += above;
            // Sums brightness times position, so the quotient with weight is the line's centre:
            // sample 16 lies on the ray, sample 18 half a pixel clockwise.
            moment += above * (-kAcross_px + i * kStep_px);
            // Adds up the width at half the line's height.
            if (profile[i] - ground > (peak - ground) / 2)
                wide += kStep_px;
        }
        // A line is bright enough, narrower than 4 pixels and has similar ground on both sides;
        // the last condition turns down the edge of a bright area. Contrast above 120 also means
        // that weight isn't zero in the division below.
        const bool line = peak - ground > kContrast && wide < kNarrow_px &&
                          std::fabs(profile.front() - profile.back()) < kContrast / 2;
        if (line) {
            run.length_px += 0.5;
            run_sum += moment / weight;
            // The length divided by the half-pixel step is the number of radii in the run, so this
            // is the mean centre so far.
            run.offset_px = run_sum / (run.length_px / 0.5);
            // Only a longer run replaces the best one, so of two equal runs the inner one stays.
            if (run.length_px > best.length_px)
                best = run;
        } else {
            // One radius without a clear line ends the run, so separate pieces are not added
            // together.
            run = {};
            run_sum = 0;
        }
    }
    return best;
}

TEST(Print, DialMarksStandOnTheLinesToTheirTablePoints) {
    std::vector<Dial> dials = {{"Zarek_AOA", 200, kAoaPivot, &kAoaMarks},
                               {"Korvo_Drift", 100, kDriftPivot, &kDriftMarks}};
    dials.insert(dials.end(), std::begin(kHxVarnDials), std::end(kHxVarnDials));
    constexpr double kShortest_px = 5, kWithin_px = 0.2;
    for (const Dial& d : dials) {
        const std::optional<IndexedImage> face = built(d.module, d.id);
        ASSERT_TRUE(face) << "no picture: the build draws it with `make art`";
        for (const Mark& m : *d.marks) {
            // Points without a numeral are checked too, since each table point needs its mark.
            const MarkFound found = mark_on_ray(*face, d.pivot, m);
            // Five pixels are ten radii in a row. When no mark is found, both results are 0, so
            // this check reports it and the offset check passes.
            EXPECT_GE(found.length_px, kShortest_px)
                << d.module << ": a mark toward (" << m.x << ", " << m.y << ")";
            EXPECT_LT(std::fabs(found.offset_px), kWithin_px)
                << d.module << ": the mark toward (" << m.x << ", " << m.y << ")";
        }
    }
}

// Drums: 11 cells of digits 0 to 9 and 0 again, one cell a window's height.
struct DrumCase {
    const char* module;
    unsigned id;
    int cell_px;
};

TEST(Print, EveryDrumCellPrintsItsDigit) {
    const DrumCase drums[] = {
        {"Korvo_Drift", 110, 28}, {"pellan_altimeter", 150, 21}, {"pellan_airspeed", 140, 21}};
    Reader reader(kDigits);
    for (const DrumCase& d : drums) {
        SCOPED_TRACE(testing::Message() << d.module << " " << d.id);
        const std::optional<IndexedImage> strip = built(d.module, d.id);
        ASSERT_TRUE(strip) << "no picture: the build draws it with `make art`";
        // Eleven cells of 28 rows make 308, and of 21 rows 231; a strip of another height would
        // shift the cells cut out below.
        ASSERT_EQ(strip->height_px, 11 * d.cell_px);
        std::string read;
        // Each cell is passed on across its full width. A blank one adds a space, so the string
        // keeps its 11 places and shows which cell is wrong.
        for (int cell = 0; cell < 11; ++cell)
            read += reader.read(ink_of(*strip, 0, cell * d.cell_px, strip->width_px, d.cell_px));
        EXPECT_EQ(read, "01234567890");
    }
}

} // namespace
} // namespace art
