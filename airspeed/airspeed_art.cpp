// Pictures of the Pellan airspeed indicator: the face, the load-factor, Mach and airspeed tapes, drums.
#include "airspeed/airspeed_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "airspeed/airspeed_table.h"
#include "art/face_parts.h"
#include "art/recipe.h"
#include "art/strip.h"
#include "art/tape_style.h"

namespace airspeed {
namespace {

using art::Canvas;
using art::Colour;
using art::Point;
using art::StripLabel;
using art::StripTravel;
using namespace art::tape_style;

// Turns the sizes, ranges and places in the airspeed table into painted pictures. One travel
// constant per strip converts a reading to canvas y, and both the label functions and the tick
// loops go through it, so numbers and ticks on a tape share one scale. The label functions are
// public and return text with positions; the tape painters draw from those same lists, and two of
// the masks measure them to size their openings. Painters fill the whole canvas before adding
// marks, except the face, whose ground is given in its registration entry. The table at the end
// pairs each picture with its painter.
constexpr const char* kModule = "pellan_airspeed";

// Used for the ticks below 0 g as well as for the labels.
constexpr Colour kNegativeLabel = Colour::rgb(0xe0392f);

// Each strip's travel along y, as the host maps its element's range over it.
constexpr StripTravel kLoadFactorTravel = {0, kLoadFactorRangeMax, kLoadFactorTape.height_px,
                                           kLoadFactorTapeMask.height_px};
// Mach and airspeed go in as they are read, so their values grow down the strip. Load factor first
// passes through load_factor_position, which turns 12 g into 0 and -6 g into 18.
constexpr StripTravel kMachTravel = {kMachMin, kMachMax, kMachTape.height_px, kMachTapeMask.height_px};
constexpr StripTravel kAirspeedTravel = {kAirspeedMin_kt, kAirspeedMax_kt, kAirspeedTape.height_px,
                                         kAirspeedTapeMask.height_px};
constexpr StripTravel kDrumTravel = {0, kDrumRangeMax, kDrum.height_px, kDrumMask.height_px};

// This font both draws the labels and measures them for the mask, so a larger size also widens the
// opening in the index line. The Mach font works the same way; the airspeed mask measures no text.
constexpr art::Font kLoadFactorFont = {16.0, true, false};
constexpr art::Font kMachFont = {15.0, true, false};
constexpr art::Font kAirspeedFont = {11.5, true, true};

// Must be even, because the ticks stand half a step from the labels, and must divide the 960 kt
// range for the last label to fall on 1000.
constexpr int kAirspeedLabelStep_kt = 20;
constexpr int kTenthsPerMach = 10;

// Positions the tape callbacks return for a reading.
double load_factor_position(double g) { return kLoadFactorMax_g - g; }

// The sign is U+2212, not an ASCII hyphen. draw_load_factor_tape looks for this same character to
// pick the label's colour, so the two must change together.
std::string signed_label(int n) { return n < 0 ? "\u2212" + std::to_string(-n) : std::to_string(n); }

// ".4" below Mach 1, "1.0" from there on.
std::string mach_label(int tenths) {
    // For 32 tenths the quotient gives "3" and the remainder "2", making "3.2"; for 4 the whole
    // part stays empty. Tenths must not be negative, or the remainder would no longer map to a
    // digit.
    std::string label = tenths < kTenthsPerMach ? "" : std::to_string(tenths / kTenthsPerMach);
    label += '.';
    label += static_cast<char>('0' + tenths % kTenthsPerMach);
    return label;
}

} // namespace

std::vector<StripLabel> load_factor_tape_labels() {
    std::vector<StripLabel> labels;
    // Runs from 12 down to -6, both included, so the list holds 19 labels in order from the top of
    // the strip.
    for (int g = static_cast<int>(kLoadFactorMax_g); g >= static_cast<int>(kLoadFactorMin_g); --g)
        labels.push_back({kLoadFactorTravel.centre_y(load_factor_position(g)), signed_label(g)});
    return labels;
}

std::vector<StripLabel> mach_tape_labels() {
    std::vector<StripLabel> labels;
    // Counting in whole tenths, here 4 to 32, keeps rounding error from building up over the loop.
    // The limits are rounded because a product such as 3.2 * 10 may land just under a whole
    // number, and a plain cast would then drop a step.
    const int first = static_cast<int>(std::lround(kMachMin * kTenthsPerMach));
    const int last = static_cast<int>(std::lround(kMachMax * kTenthsPerMach));
    for (int tenths = first; tenths <= last; ++tenths)
        labels.push_back({kMachTravel.centre_y(double(tenths) / kTenthsPerMach), mach_label(tenths)});
    return labels;
}

std::vector<StripLabel> airspeed_tape_labels() {
    std::vector<StripLabel> labels;
    for (int kt = static_cast<int>(kAirspeedMin_kt); kt <= kAirspeedMax_kt; kt += kAirspeedLabelStep_kt)
        labels.push_back({kAirspeedTravel.centre_y(kt), std::to_string(kt)});
    return labels;
}

// Uses the same travel and style as draw_drum, so the positions returned match the digits painted.
std::vector<StripLabel> drum_labels() { return art::drum_labels(kDrumTravel, kDrumStyle.cells); }

namespace {

constexpr double kPixelCentre_px = 0.5; // canvas y of a row's middle is the row's number
constexpr double kTickLine_px = 2;
constexpr double kWholeGTick_px = 6;
constexpr double kHalfGTick_px = 4;
constexpr double kTenthMachTick_px = 7;
constexpr double kTwentiethMachTick_px = 5;
constexpr double kFiftiethMachTick_px = 3;
constexpr double kAirspeedTick_px = 4;
constexpr int kIndexLine_px = 2;
constexpr int kIndexClearance_px = 3; // between the widest label and the index line
constexpr int kShortestIndex_px = 2;
// The airspeed window is too narrow beside its labels for index lines longer than its ticks, so
// its index is a solid wedge at each side pointing at the reading, no tick's shape.
constexpr double kAirspeedIndexDepth_px = 6;
constexpr double kAirspeedIndexHalfHeight_px = 5;

void draw_load_factor_tape(Canvas& canvas) {
    canvas.fill(kTapeGround);
    constexpr int kHalvesPerG = 2;
    // In half g the loop runs from 24 down to -12, which keeps the steps exact.
    const int top = static_cast<int>(kLoadFactorMax_g) * kHalvesPerG;
    const int bottom = static_cast<int>(kLoadFactorMin_g) * kHalvesPerG;
    for (int halves = top; halves >= bottom; --halves) {
        const double y = kLoadFactorTravel.centre_y(load_factor_position(double(halves) / kHalvesPerG));
        // An odd negative count leaves a remainder of -1 in C++, so the test compares with 0 and
        // not with 1. For -1 half, or -0.5 g, the tick is short and red; the one at 0 g keeps the
        // ordinary colour.
        art::edge_ticks(canvas, y, halves % kHalvesPerG == 0 ? kWholeGTick_px : kHalfGTick_px, kTickLine_px,
                        halves < 0 ? kNegativeLabel : kTapeTick);
    }
    // Drawn one at a time because the colour depends on the label, while strip_labels is given a
    // single colour for the whole list.
    for (const StripLabel& label : load_factor_tape_labels()) {
        // Searching backwards from index 0 can match only at the start, so this is a prefix test.
        const bool negative = label.text.rfind("\u2212", 0) == 0;
        canvas.text({canvas.centre().x, label.y_px}, label.text, kLoadFactorFont,
                    negative ? kNegativeLabel : kTapeLabel);
    }
}

void draw_mach_tape(Canvas& canvas) {
    canvas.fill(kTapeGround);
    constexpr int kHundredthsPerMach = 100, kHundredthsPerTick = 2;
    constexpr int kTenth = 10, kTwentieth = 5;
    const int first = static_cast<int>(std::lround(kMachMin * kHundredthsPerMach));
    const int last = static_cast<int>(std::lround(kMachMax * kHundredthsPerMach));
    // Goes from 40 to 320 in steps of 2, a tick each 0.02 Mach. At 40 the remainder by 10 is 0 and
    // the tick is 7 px long; at 42 it is 3 px.
    for (int hundredths = first; hundredths <= last; hundredths += kHundredthsPerTick) {
        const double y = kMachTravel.centre_y(double(hundredths) / kHundredthsPerMach);
        const double length_px = hundredths % kTenth == 0       ? kTenthMachTick_px
                                 : hundredths % kTwentieth == 0 ? kTwentiethMachTick_px
                                                                : kFiftiethMachTick_px;
        art::edge_ticks(canvas, y, length_px, kTickLine_px, kTapeTick);
    }
    canvas.strip_labels(canvas.centre().x, mach_tape_labels(), kMachFont, kTapeLabel);
}

void draw_airspeed_tape(Canvas& canvas) {
    canvas.fill(kTapeGround);
    // Ticks halfway between the labels; the labels themselves mark their own knots.
    const int half_step = kAirspeedLabelStep_kt / 2;
    // Ticks fall at 50, 70 and so on up to 990 kt. The upper limit is excluded since 1000 carries
    // a label.
    for (int kt = static_cast<int>(kAirspeedMin_kt) + half_step; kt < kAirspeedMax_kt;
         kt += kAirspeedLabelStep_kt)
        art::edge_ticks(canvas, kAirspeedTravel.centre_y(kt), kAirspeedTick_px, kTickLine_px, kTapeTick);
    canvas.strip_labels(canvas.centre().x, airspeed_tape_labels(), kAirspeedFont, kTapeLabel);
}

// A white index line across the middle of the window, left open where the label is read.
void draw_index_mask(Canvas& canvas, const std::vector<StripLabel>& labels, const art::Font& font) {
    // The ground has to come first, as it covers the whole window and would paint out the index
    // lines.
    canvas.fill_pixels(0, 0, canvas.width_px(), canvas.height_px(), art::kNearBlack);
    double widest_px = 0;
    for (const StripLabel& label : labels)
        widest_px = std::max(widest_px, canvas.measure(label.text, font).width_px);
    // Sized for the widest label on the tape, so the opening suits whichever one stands at the
    // index.
    const int open_px = static_cast<int>(std::ceil(widest_px)) + 2 * kIndexClearance_px;
    const int side_px = std::max(kShortestIndex_px, (canvas.width_px() - open_px) / 2);
    // In a 220 px window the line takes rows 109 and 110, one on each side of the centre at y
    // 109.5.
    const int line_top = canvas.height_px() / 2 - kIndexLine_px / 2;
    canvas.fill_pixels(0, line_top, side_px, kIndexLine_px, kIndexLine);
    canvas.fill_pixels(canvas.width_px() - side_px, line_top, side_px, kIndexLine_px, kIndexLine);
}

void draw_load_factor_mask(Canvas& canvas) {
    draw_index_mask(canvas, load_factor_tape_labels(), kLoadFactorFont);
}
void draw_mach_mask(Canvas& canvas) { draw_index_mask(canvas, mach_tape_labels(), kMachFont); }
void draw_airspeed_mask(Canvas& canvas) {
    canvas.fill_pixels(0, 0, canvas.width_px(), canvas.height_px(), art::kNearBlack);
    // Pixel centres have whole coordinates, so the window's outer edges lie half a pixel beyond
    // them: -0.5 and 35.5 for a width of 36. The wedges start on those edges and their tips reach
    // 5.5 and 29.5, both at y 109.5.
    const double left_px = -kPixelCentre_px, right_px = canvas.width_px() - kPixelCentre_px;
    const double index_y = canvas.height_px() / 2.0 - kPixelCentre_px;
    const double upper_y = index_y - kAirspeedIndexHalfHeight_px,
                 lower_y = index_y + kAirspeedIndexHalfHeight_px;
    const Point left[] = {
        {left_px, upper_y}, {left_px + kAirspeedIndexDepth_px, index_y}, {left_px, lower_y}};
    const Point right[] = {
        {right_px, upper_y}, {right_px - kAirspeedIndexDepth_px, index_y}, {right_px, lower_y}};
    canvas.fill_polygon(left, kIndexLine);
    canvas.fill_polygon(right, kIndexLine);
}

void draw_drum(Canvas& canvas) { art::draw_drum(canvas, kDrumTravel, kDrumStyle); }
void draw_drum_mask(Canvas& canvas) { art::draw_drum_mask(canvas, kDrumDots); }

constexpr double kFrameLine_px = 1.5;
constexpr double kLegendBelow_px = 11; // from a window's bottom edge to the legend's middle
constexpr double kLegendAbove_px = 9;  // from a counter's top edge to its legend's middle

// Averages the first and last pixel columns: a box at x 6 and 50 wide has its middle at 30.5.
// bottom_y instead gives the lower edge of the last row, half a pixel past its centre.
double middle_x(gauge::PixelBox box) { return box.x_px + (box.width_px - 1) / 2.0; }
double bottom_y(gauge::PixelBox box) { return box.y_px + box.height_px - kPixelCentre_px; }

void draw_face(Canvas& canvas) {
    using art::counter_window, art::window_box;
    const gauge::PixelBox load = window_box(kLoadFactorAt, kLoadFactorTapeMask);
    const gauge::PixelBox mach = window_box(kMachAt, kMachTapeMask);
    const gauge::PixelBox speed = window_box(kAirspeedAt, kAirspeedTapeMask);
    const gauge::PixelBox mach_command = counter_window(kMachCommandDrumsAt, kDrumMask);
    const gauge::PixelBox speed_command = counter_window(kAirspeedCommandDrumsAt, kDrumMask);
    for (const gauge::PixelBox& box : {load, mach, speed, mach_command, speed_command})
        art::window_frame(canvas, box, kFrameLine_px, kFrame);

    // One height serves all three legends because the tape windows share the same top, y 3, and
    // the same height, 220. Moving one window alone would need its own legend height.
    const double under_tapes_y = bottom_y(load) + kLegendBelow_px;
    canvas.text({middle_x(load), under_tapes_y}, "G", kLegendFont, kLegend);
    canvas.text({middle_x(mach), under_tapes_y}, "MACH", kLegendFont, kLegend);
    canvas.text({middle_x(speed), under_tapes_y}, "KT", kLegendFont, kLegend);

    // Taken from the Mach counter for both legends, which holds while the two counters stand at
    // the same y.
    const double command_y = mach_command.y_px - kLegendAbove_px;
    canvas.text({middle_x(mach_command), command_y}, "CMD MACH", kLegendSmallFont, kLegendSmall);
    canvas.text({middle_x(speed_command), command_y}, "KNOTS", kLegendSmallFont, kLegendSmall);
    // The point goes between the last whole drum and the first decimal one, where the places leave
    // a gap: the first drum covers x 54 to 66 and the next begins at 71. The whole-drum count must
    // stay between 1 and 2 for both indexes to be valid.
    art::decimal_point(canvas, window_box(kMachCommandDrumsAt[kMachCommandWholeDrums - 1], kDrumMask),
                       window_box(kMachCommandDrumsAt[kMachCommandWholeDrums], kDrumMask), kLegend);

    art::setting_knob(canvas, kMachCommandKnob, kKnob);
    art::setting_knob(canvas, kAirspeedCommandKnob, kKnob);
}

// Built during static initialisation, and the only place here that refers to the picture painters.
// A painter takes its dimensions from the canvas or from the same size constants listed beside it,
// so each pairing of size and painter must be kept.
const art::Registration kRegistered{
    {kModule, kFace, {.background = true, .ground = kFaceGround}, draw_face},
    {kModule, kLoadFactorTape, kStrip, draw_load_factor_tape},
    {kModule, kLoadFactorTapeMask, kMask, draw_load_factor_mask},
    {kModule, kMachTape, kStrip, draw_mach_tape},
    {kModule, kMachTapeMask, kMask, draw_mach_mask},
    {kModule, kAirspeedTape, kStrip, draw_airspeed_tape},
    {kModule, kAirspeedTapeMask, kMask, draw_airspeed_mask},
    {kModule, kDrum, kStrip, draw_drum},
    {kModule, kDrumMask, kMask, draw_drum_mask},
};

} // namespace
} // namespace airspeed
