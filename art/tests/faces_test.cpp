// What each face prints, read back from its picture: legible at the gauge's nominal width, each
// numeral on its own mark, nothing printed touching anything else, nothing hidden by a pointer at
// rest, every mark on its line, and luminous pictures lit by the night rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "art/dial_kit.h"
#include "art/recipe.h"
#include "art/tests/faces.h"
#include "art/tests/print_reading.h"

namespace art {
namespace {

using faces::Face;
using faces::Numeral;
using faces::Scale;
using reading::Box;
using reading::Print;
using reading::Word;

// At the nominal width a numeral is at least this tall, a legend this, and anything printed is
// this far from anything else: a pixel of the drawn gauge.
constexpr double kNumeral_px = 6.0;
constexpr double kLegend_px = 5.0;
constexpr double kClear_px = 1.0;
// A numeral stands on the line to its mark, within this, and nearer its own mark than any other.
constexpr double kOnItsMark_deg = 4.0;
constexpr double kSameMark_deg = 0.1;

const std::vector<std::string> kAlphabet = [] {
    std::vector<std::string> glyphs = reading::glyphs(reading::kLettering);
    glyphs.push_back("%");
    glyphs.push_back("/");
    return glyphs;
}();

IndexedImage picture_of(const char* module, unsigned id) { return render(find_recipe(module, id)); }

// The host's needle: the angles seen from the pivot of the two table points that bracket the
// value, turned along the shorter arc; beyond the table, the end points. A face may mark values
// beyond its table (a scale carried on past where the pointer stops): those stand on at the rate
// of the table's last step.
double pointing_deg(const Scale& scale, double value, bool beyond_the_table = false) {
    const auto& t = scale.table;
    auto seen = [&](const faces::TablePoint& p) {
        return reading::angle_deg(scale.pivot.x, scale.pivot.y, p.x, p.y);
    };
    auto between = [&](size_t i, double v) {
        const double from = seen(t[i]);
        const double turn = std::remainder(seen(t[i + 1]) - from, 360.0);
        return from + (v - t[i].value) / (t[i + 1].value - t[i].value) * turn;
    };
    const bool rising = t.back().value >= t.front().value;
    auto before = [rising](double a, double b) { return rising ? a <= b : a >= b; };
    if (before(value, t.front().value))
        return beyond_the_table ? between(0, value) : seen(t.front());
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (before(value, t[i + 1].value))
            return between(i, value);
    return beyond_the_table ? between(t.size() - 2, value) : seen(t.back());
}

double scale_of(const Face& face, const IndexedImage& picture) {
    return static_cast<double>(face.nominal_width_px) / picture.width_px;
}

// What a face prints, found: each numeral toward its mark, each legend wherever it stands.
struct Printed {
    Word word;
    std::string what; // for messages
    bool numeral;
    int scale;
    double value;
    std::optional<faces::Opening> within; // where it stays, if not within the face's opening
};

// A face read twice, the same marks taken for digits and for lettering.
struct Reading {
    IndexedImage picture;
    Print print;   // lettering
    Print figures; // the same words read as numerals
    std::vector<Printed> found;
    std::vector<std::string> missing;
};

// A word as a legend: a round letter O and a digit 0 are alike, and so are a degree sign and an O.
bool reads_as_legend(const Word& word, const std::string& legend) {
    auto plain = [](std::string text) {
        std::replace(text.begin(), text.end(), 'O', '0');
        return text;
    };
    return plain(word.text) == plain(legend);
}

// A word as a numeral: a mark just left of it may read as a minus sign.
bool reads_as(const Word& word, const std::string& numeral) {
    return word.text == numeral || (numeral[0] != '-' && word.text == "-" + numeral);
}

// The numeral without the mark that read as its minus sign, which the reader adds last.
Word without_minus(const Print& print, Word word, const std::string& numeral) {
    if (word.text == numeral)
        return word;
    word.text = numeral;
    word.marks.pop_back();
    const Box& first = print.marks[word.marks.front()];
    word.box = first;
    for (int id : word.marks) {
        const Box& b = print.marks[id];
        word.box = {std::min(word.box.left, b.left), std::min(word.box.top, b.top),
                    std::max(word.box.right, b.right), std::max(word.box.bottom, b.bottom)};
    }
    return word;
}

bool inside(const faces::Opening& o, double x, double y, double by_px) {
    if (o.round)
        return std::hypot(x - o.x, y - o.y) <= o.r_or_w - by_px;
    return x >= o.x + by_px && y >= o.y + by_px && x <= o.x + o.r_or_w - 1 - by_px &&
           y <= o.y + o.h - 1 - by_px;
}

double word_deg(const Scale& s, const Word& w) {
    return reading::angle_deg(s.pivot.x, s.pivot.y, w.box.centre_x(), w.box.centre_y());
}

std::string nearby(const Print& print, const Scale& s, double towards_deg) {
    std::string read;
    for (const Word& w : print.words)
        if (reading::apart_deg(word_deg(s, w), towards_deg) < 25)
            read += " \"" + w.text + "\"";
    return read;
}

Reading read_face(const Face& face) {
    static reading::Reader reader(kAlphabet);
    static reading::Reader digits(reading::kDigits);
    Reading r{picture_of(face.module, face.picture), {}, {}, {}, {}};
    r.print = reading::read_print(r.picture, reader, true);
    r.figures = reading::read_print(r.picture, digits, true);
    // What is read already, in each reading's own words.
    std::vector<bool> taken(r.print.words.size(), false), figures_taken(r.figures.words.size(), false);
    for (size_t si = 0; si < face.scales.size(); ++si) {
        const Scale& s = face.scales[si];
        for (const Numeral& n : s.numerals) {
            const double mark_deg = pointing_deg(s, n.value, true);
            int best = -1;
            const bool figures = n.text.find_first_not_of("-.0123456789") == std::string::npos;
            const std::vector<Word>& words = figures ? r.figures.words : r.print.words;
            std::vector<bool>& taken_here = figures ? figures_taken : taken;
            // A mark may read as a stroke of a digit: a numeral is nearly as tall as the tallest word
            // that reads as it.
            int tallest_px = 0;
            for (size_t i = 0; i < words.size(); ++i)
                if (!taken_here[i] && reads_as(words[i], n.text))
                    tallest_px = std::max(tallest_px, words[i].box.height());
            for (size_t i = 0; i < words.size(); ++i)
                if (!taken_here[i] && reads_as(words[i], n.text) &&
                    5 * words[i].box.height() >= 4 * tallest_px &&
                    (best < 0 || reading::apart_deg(word_deg(s, words[i]), mark_deg) <
                                     reading::apart_deg(word_deg(s, words[best]), mark_deg)))
                    best = static_cast<int>(i);
            std::ostringstream what;
            what << "numeral \"" << n.text << "\" of " << n.value;
            if (best < 0) {
                r.missing.push_back(what.str() + " (read toward its mark:" + nearby(r.print, s, mark_deg) +
                                    ")");
                continue;
            }
            taken_here[best] = true;
            r.found.push_back({without_minus(r.print, words[best], n.text), what.str(), true,
                               static_cast<int>(si), n.value, std::nullopt});
        }
    }
    for (const faces::Legend& legend : face.legends) {
        const auto at = std::find_if(r.print.words.begin(), r.print.words.end(), [&](const Word& w) {
            return !taken[&w - r.print.words.data()] && reads_as_legend(w, legend.text) &&
                   (!legend.within || inside(*legend.within, w.box.centre_x(), w.box.centre_y(), 0));
        });
        if (at == r.print.words.end()) {
            std::string read;
            for (const Word& w : r.print.words)
                if (w.text.size() > 1)
                    read += " \"" + w.text + "\"";
            r.missing.push_back("legend \"" + legend.text + "\" (read on the face:" + read + ")");
            continue;
        }
        taken[at - r.print.words.begin()] = true;
        r.found.push_back({*at, "legend \"" + legend.text + "\"", false, -1, 0, legend.within});
    }
    return r;
}

class Faces : public testing::TestWithParam<Face> {};

// The gauge's name as a test's, its spaces made underscores.
std::string face_name(const testing::TestParamInfo<Face>& info) {
    std::string name = std::string(info.param.gauge) + "_" + std::to_string(info.param.picture);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Every numeral and legend is read, and at the nominal width a numeral of the main scale stands
// 6 px tall, and a legend or a numeral of a scale beside it 5 px.
TEST_P(Faces, LegibleAtTheNominalWidth) {
    const Face& face = GetParam();
    const Reading r = read_face(face);
    for (const std::string& m : r.missing)
        ADD_FAILURE() << m << " is not printed, or not as one word clear of all else";
    const double scale = scale_of(face, r.picture);
    for (const Printed& p : r.found) {
        const double tall_px = p.word.box.height() * scale;
        const bool main = p.numeral && !face.scales[p.scale].secondary;
        EXPECT_GE(tall_px, main ? kNumeral_px : kLegend_px)
            << p.what << " is " << p.word.box.height() << " px tall, " << tall_px << " px at "
            << face.nominal_width_px << " px wide";
    }
}

// Each numeral stands on the line to its value's mark, nearer to it than to any other numbered mark
// of its scale.
TEST_P(Faces, EachNumeralOnItsOwnMark) {
    const Face& face = GetParam();
    const Reading r = read_face(face);
    for (const Printed& p : r.found) {
        if (!p.numeral)
            continue;
        const Scale& s = face.scales[p.scale];
        const double at_deg = word_deg(s, p.word);
        const double off_deg = reading::apart_deg(at_deg, pointing_deg(s, p.value, true));
        EXPECT_LT(off_deg, kOnItsMark_deg) << p.what << " stands " << off_deg << " degrees from its mark";
        for (const Numeral& other : s.numerals) {
            if (other.value != p.value) {
                EXPECT_LT(off_deg, reading::apart_deg(at_deg, pointing_deg(s, other.value, true)))
                    << p.what << " stands nearer the mark of " << other.value;
            }
        }
    }
}

// Nothing printed comes nearer than a pixel of the nominal width to another mark, or to the bezel
// (the edge of the face's opening, or of a legend's own area).
TEST_P(Faces, NothingPrintedTouchesAnythingElse) {
    const Face& face = GetParam();
    const Reading r = read_face(face);
    const double clear_px = kClear_px / scale_of(face, r.picture);
    const int reach = static_cast<int>(std::ceil(clear_px));
    for (const Printed& p : r.found) {
        const Word& w = p.word;
        bool touches = false, leaves = false;
        for (int y = w.box.top; y <= w.box.bottom; ++y)
            for (int x = w.box.left; x <= w.box.right; ++x) {
                const int own = r.print.mark(x, y);
                if (std::find(w.marks.begin(), w.marks.end(), own) == w.marks.end())
                    continue;
                leaves = leaves || !inside(p.within ? *p.within : face.opening, x, y, clear_px);
                for (int dy = -reach; dy <= reach && !touches; ++dy)
                    for (int dx = -reach; dx <= reach && !touches; ++dx) {
                        const int other = r.print.mark(x + dx, y + dy);
                        touches = other >= 0 && std::hypot(dx, dy) <= clear_px &&
                                  std::find(w.marks.begin(), w.marks.end(), other) == w.marks.end();
                        if (touches)
                            ADD_FAILURE() << p.what << " at (" << x << ", " << y << ") comes within "
                                          << std::hypot(dx, dy) << " px of a mark at (" << x + dx << ", "
                                          << y + dy << ")";
                    }
            }
        EXPECT_FALSE(leaves) << p.what << " (" << w.box.left << ", " << w.box.top << " to " << w.box.right
                             << ", " << w.box.bottom << ") reaches within " << clear_px << " px of the bezel";
    }
}

// A pointer resting at a value hides no numeral or legend but its value's own numeral.
TEST_P(Faces, NothingHiddenByAPointerAtRest) {
    const Face& face = GetParam();
    const Reading r = read_face(face);
    const double margin_px = kClear_px / scale_of(face, r.picture) / 2;
    for (const faces::Pointer& pointer : face.pointers) {
        const IndexedImage needle = picture_of(face.module, pointer.picture);
        const Scale& s = face.scales[pointer.scale];
        for (double rest : pointer.rests) {
            const double a = pointing_deg(s, rest) * reading::kPi / 180;
            // Whether a point of the face lies on the pointer, or within the margin of it.
            auto covered = [&](double x, double y) {
                for (double dy = -margin_px; dy <= margin_px; dy += margin_px)
                    for (double dx = -margin_px; dx <= margin_px; dx += margin_px) {
                        const double fx = x + dx - s.pivot.x, fy = y + dy - s.pivot.y;
                        const int u = static_cast<int>(
                            std::lround(pointer.in_picture.x + fx * std::cos(a) + fy * std::sin(a)));
                        const int v = static_cast<int>(
                            std::lround(pointer.in_picture.y - fx * std::sin(a) + fy * std::cos(a)));
                        if (u >= 0 && v >= 0 && u < needle.width_px && v < needle.height_px &&
                            needle.index(u, v) != kTransparentIndex)
                            return true;
                    }
                return false;
            };
            for (const Printed& p : r.found) {
                // Its own numeral: the one at the mark it rests on (a value beyond the table rests at its
                // end).
                if (p.numeral && p.scale == pointer.scale &&
                    reading::apart_deg(pointing_deg(s, p.value), pointing_deg(s, rest)) < kSameMark_deg)
                    continue;
                const Word& w = p.word;
                int hidden = 0, first_x = 0, first_y = 0;
                for (int y = w.box.top; y <= w.box.bottom; ++y)
                    for (int x = w.box.left; x <= w.box.right; ++x)
                        if (std::find(w.marks.begin(), w.marks.end(), r.print.mark(x, y)) != w.marks.end() &&
                            covered(x, y) && hidden++ == 0)
                            first_x = x, first_y = y;
                EXPECT_EQ(hidden, 0) << "pointer " << pointer.picture << " at rest at " << rest << " covers "
                                     << p.what << ", first at (" << first_x << ", " << first_y << ")";
            }
        }
    }
}

// Every mark stands on the line to where the pointer shows its value, within a fifth of a pixel.
TEST_P(Faces, MarksStandOnTheirLines) {
    const Face& face = GetParam();
    const IndexedImage picture = picture_of(face.module, face.picture);
    constexpr double kShortest_px = 5, kWithin_px = 0.2;
    for (const Scale& s : face.scales)
        for (double value : s.marks) {
            const reading::MarkFound found = reading::mark_across(
                picture, s.pivot.x, s.pivot.y, pointing_deg(s, value, true), s.marks_from_px, s.marks_to_px);
            EXPECT_GE(found.length_px, kShortest_px)
                << "a mark at " << value << " (" << found.length_px << " px long)";
            EXPECT_LT(std::fabs(found.offset_px), kWithin_px) << "the mark at " << value;
        }
}

// A luminous picture glows only in its glowing colour; all else of it is as dark as the night
// makes what lies beside it.
TEST_P(Faces, LuminousPicturesGlowOnlyInTheirColour) {
    const Face& face = GetParam();
    for (const faces::Luminous& lit : face.luminous) {
        const IndexedImage picture = picture_of(face.module, lit.picture);
        const double glow_length = std::hypot(lit.glow.r, lit.glow.g, lit.glow.b);
        int glowing = 0, astray = 0;
        for (int y = 0; y < picture.height_px; ++y)
            for (int x = 0; x < picture.width_px; ++x) {
                if (picture.index(x, y) == kTransparentIndex)
                    continue;
                const Rgb c = picture.at(x, y);
                if (!kit::glows({c.r, c.g, c.b, 255}))
                    continue;
                ++glowing;
                const double length = std::hypot(c.r, c.g, c.b);
                const double alike =
                    (c.r * lit.glow.r + c.g * lit.glow.g + c.b * lit.glow.b) / (length * glow_length);
                astray += alike < 0.99;
            }
        if (lit.glows) {
            EXPECT_GT(glowing, 0) << "picture " << lit.picture << " glows nowhere";
        } else {
            EXPECT_EQ(glowing, 0) << "picture " << lit.picture << " glows, though what it shows is off";
        }
        EXPECT_EQ(astray, 0) << "picture " << lit.picture << ": pixels that glow in another colour";
    }
}

INSTANTIATE_TEST_SUITE_P(HxVarn, Faces, testing::ValuesIn(faces::hxvarn_faces()), face_name);
INSTANTIATE_TEST_SUITE_P(HxVarnSwitches, Faces, testing::ValuesIn(faces::hxvarn_switch_faces()), face_name);
INSTANTIATE_TEST_SUITE_P(Modules, Faces, testing::ValuesIn(faces::module_faces()), face_name);

} // namespace
} // namespace art
