// Pictures of the Pellan altimeter: the face, the altitude bar and its scale, the tapes and drums.
#include "altimeter/altimeter_art.h"

#include <cmath>
#include <string>

#include "altimeter/altimeter_table.h"
#include "art/face_parts.h"
#include "art/recipe.h"
#include "art/strip.h"
#include "art/tape_style.h"

namespace altimeter {
namespace {

using art::Canvas;
using art::Colour;
using art::Point;
using art::StripLabel;
using art::StripTravel;
using namespace art::tape_style;

constexpr const char* kModule = "pellan_altimeter";

constexpr Colour kPointer = Colour::rgb(0xf4f2ea);
// Marks the stretch of the altitude tape below zero, as bars along both edges.
constexpr Colour kBelowZero = Colour::rgb(0xd89a2a);
constexpr Colour kBarLight = Colour::rgb(0xe6e4da);
constexpr Colour kScale = Colour::rgb(0xdedcd2);

// Each strip's travel along y, as the host maps its element's range over it.
constexpr StripTravel kAltitudeTravel = {0, kAltitudeRangeMax, kAltitudeTape.height_px,
                                         kAltitudeTapeMask.height_px};
constexpr StripTravel kHundredsTravel = {0, kHundredsRangeMax, kHundredsTape.height_px,
                                         kHundredsTapeMask.height_px};
constexpr StripTravel kVerticalSpeedTravel = {0, kVerticalSpeedRangeMax, kVerticalSpeedTape.height_px,
                                              kVerticalSpeedTapeMask.height_px};
// The bar covers the same altitude range as the tape but has its own strip and window heights, so
// the same change of altitude may move the two by different distances.
constexpr StripTravel kBarTravel = {0, kAltitudeRangeMax, kAltitudeBar.height_px, kAltitudeBarMask.height_px};
constexpr StripTravel kDrumTravel = {0, kDrumRangeMax, kDrum.height_px, kDrumMask.height_px};

constexpr int kHundred_ft = 100;
// Gives 21 labels, from 10 down through 0 to 10 again.
constexpr int kVerticalSpeedLabels = 10;  // thousands each way from 0
constexpr int kScaleStep_thousands = 10;  // the altitude scale's labels
constexpr double kPixelCentre_px = 0.5;   // canvas y of a row's middle is the row's number
constexpr double kLabelHalfHeight_px = 8; // labels whose middle lies closer to an end do not fit

constexpr art::Font kAltitudeFont = {17.0, true, false};
constexpr art::Font kHundredsFont = {13.0, true, true};
constexpr art::Font kVerticalSpeedFont = {14.0, true, false};
constexpr art::Font kScaleFont = {9.0, true, true};

// Thousands below zero carry the minus sign U+2212 in place of the ASCII hyphen.
std::string signed_label(int n) { return n < 0 ? "\u2212" + std::to_string(-n) : std::to_string(n); }

bool fits(const StripTravel& travel, double y) {
    // The last row is strip_px - 1, so the margin is the same at both ends: a strip of 400 px
    // accepts y from 8 to 391.
    return y >= kLabelHalfHeight_px && y <= travel.strip_px - 1 - kLabelHalfHeight_px;
}

// Positions the tape callbacks return for an altitude, not limited, so that the marks beyond the
// range's ends stand where they come into view.
double altitude_tape_position(double altitude_ft) { return kAltitudeMax_ft - altitude_ft; }
// The highest reading is at position 0 and lower ones follow downwards. A reading above the limit
// gives a negative position, which lies in the part of the strip above the range's start.
double vertical_speed_position(double reading) { return kVerticalSpeedLimit - reading; }
int hundreds_reading(int position) {
    // The hundreds run backwards along the strip and wrap at each thousand. C++ remainders keep
    // the sign of the dividend, so the thousand is added and the remainder taken again: position
    // 300 reads 700, 1200 reads 800 and -200 reads 200, while 0 and 1000 both read 0.
    return ((kThousand_ft - position) % kThousand_ft + kThousand_ft) % kThousand_ft;
}

} // namespace

std::vector<StripLabel> altitude_tape_labels() {
    std::vector<StripLabel> labels;
    const int top_thousands = static_cast<int>(kAltitudeMax_ft / kThousand_ft);
    // Has no end condition of its own: lower altitudes lie further down the strip, so the loop
    // stops at the first label too close to the bottom. It therefore runs on past zero as far as
    // the strip has room. The top label must fit, or the list would stay empty.
    for (int thousands = top_thousands;; --thousands) {
        const double y = kAltitudeTravel.centre_y(altitude_tape_position(thousands * kThousand_ft));
        if (!fits(kAltitudeTravel, y))
            break;
        // The number is in thousands of feet, as the legend under the window says, so -1000 ft is
        // written as a minus sign and 1.
        labels.push_back({y, signed_label(thousands)});
    }
    return labels;
}

std::vector<StripLabel> hundreds_tape_labels() {
    std::vector<StripLabel> labels;
    // The top row of the strip shows what lies above the range's start, so its value can be
    // negative. Rounding up gives the first full hundred on the strip: a value of -250 would start
    // at -200.
    const int first = static_cast<int>(std::ceil(kHundredsTravel.value_at(0) / kHundred_ft)) * kHundred_ft;
    for (int position = first;; position += kHundred_ft) {
        const double y = kHundredsTravel.centre_y(position);
        // A label can fail at either end. One too near the top is skipped and the search goes on
        // downwards; one too near the bottom ends the loop, as all later ones lie lower still.
        if (!fits(kHundredsTravel, y)) {
            if (y < kLabelHalfHeight_px)
                continue;
            break;
        }
        // The text comes from the wrapped reading, not from the position, so the same ten numbers
        // repeat along the strip.
        labels.push_back({y, std::to_string(hundreds_reading(position))});
    }
    return labels;
}

std::vector<StripLabel> vertical_speed_tape_labels() {
    std::vector<StripLabel> labels;
    // Climb and descent carry the same unsigned numbers; the UP and DN legends on the face tell
    // them apart. No label is tested for room here, so the strip has to be tall enough for ten
    // thousands each way.
    for (int thousands = kVerticalSpeedLabels; thousands >= -kVerticalSpeedLabels; --thousands)
        labels.push_back({kVerticalSpeedTravel.centre_y(vertical_speed_position(thousands * kThousand_ft)),
                          std::to_string(std::abs(thousands))});
    return labels;
}

std::vector<StripLabel> drum_labels() { return art::drum_labels(kDrumTravel, kDrumStyle.cells); }

// Gives y in the window, not on a strip, because the scale stands still beside the moving bar. A
// higher altitude has a larger offset, so its label stands higher: with the light edge at 300 px
// and an offset of 120 px, the label is at 179.5.
std::vector<StripLabel> altitude_scale_labels() {
    // The bar's light lower half begins halfway down its strip; in the window that edge stands
    // where the strip's offset for the altitude puts it.
    const double light_edge_px = kAltitudeBar.height_px / 2.0;
    std::vector<StripLabel> labels;
    // Counts in thousands, 0, 10, 20 and so on. The highest altitude gets a label only if it is a
    // multiple of ten thousand feet.
    for (int thousands = 0; thousands * kThousand_ft <= kAltitudeMax_ft; thousands += kScaleStep_thousands)
        labels.push_back({light_edge_px - kBarTravel.offset_px(thousands * kThousand_ft) - kPixelCentre_px,
                          std::to_string(thousands)});
    return labels;
}

namespace {

constexpr double kTickLine_px = 2;
constexpr double kThousandTick_px = 9;
constexpr double kHalfThousandTick_px = 5;
constexpr double kBelowZeroBar_px = 4;
constexpr int kHundredsTickStep_ft = 20;
constexpr double kHundredsTick_px = 3;
constexpr double kHundredsTickLine_px = 1.4;
constexpr double kVerticalSpeedWholeTick_px = 7;
constexpr double kVerticalSpeedHalfTick_px = 4;
constexpr int kIndexLine_px = 2;
constexpr int kAltitudeIndexGap_px = 10; // from the centre line to each index line
constexpr int kHundredsIndexGap_px = 7;
constexpr double kScaleTick_px = 6;
constexpr double kScaleHalfTick_px = 3;
constexpr double kScaleLabelsFrom_px = 7; // right of the bar, where the labels' column begins

void draw_altitude_tape(Canvas& canvas) {
    canvas.fill(kTapeGround);
    // Below zero altitude the tape's edges carry amber bars.
    const double zero_y = kAltitudeTravel.centre_y(altitude_tape_position(0));
    // The bars reach from the zero mark to the bottom of the strip. They are drawn before the
    // ticks, which therefore lie on top of them.
    const double below_px = canvas.height_px() - zero_y;
    canvas.fill_rect({-kPixelCentre_px, zero_y}, kBelowZeroBar_px, below_px, kBelowZero);
    // Mirrors the left bar: the right edge of the canvas is half a pixel beyond the last column's
    // middle, and the bar starts its own width in from there.
    canvas.fill_rect({canvas.width_px() - kPixelCentre_px - kBelowZeroBar_px, zero_y}, kBelowZeroBar_px,
                     below_px, kBelowZero);
    constexpr int kHalf_ft = kThousand_ft / 2;
    // Ends like the label loop, when a mark comes too near the bottom of the strip, so the ticks
    // also go on below zero.
    for (int altitude_ft = static_cast<int>(kAltitudeMax_ft);; altitude_ft -= kHalf_ft) {
        const double y = kAltitudeTravel.centre_y(altitude_tape_position(altitude_ft));
        if (!fits(kAltitudeTravel, y))
            break;
        // Holds below zero as well: -1000 leaves a remainder of 0 and gets the long tick, while
        // -500 does not and gets the short one.
        const bool whole = altitude_ft % kThousand_ft == 0;
        art::edge_ticks(canvas, y, whole ? kThousandTick_px : kHalfThousandTick_px, kTickLine_px, kTapeTick);
    }
    canvas.strip_labels(canvas.centre().x, altitude_tape_labels(), kAltitudeFont, kTapeLabel);
}

void draw_hundreds_tape(Canvas& canvas) {
    canvas.fill(kTapeGround);
    // This is a number of steps, not a position; the loop multiplies it by 20. A top value of -250
    // gives -12.5, rounded up to -12, so the first tick would be at -240.
    const int first = static_cast<int>(std::ceil(kHundredsTravel.value_at(0) / kHundredsTickStep_ft));
    // Unlike first, this is a position in feet, the one at the strip's bottom row. Rounding down
    // keeps the last tick on the strip.
    const int last = static_cast<int>(std::floor(kHundredsTravel.value_at(canvas.height_px() - 1)));
    // The labels stand where the hundreds' ticks would, so those are left out.
    for (int position = first * kHundredsTickStep_ft; position <= last; position += kHundredsTickStep_ft)
        if (position % kHundred_ft != 0)
            art::edge_ticks(canvas, kHundredsTravel.centre_y(position), kHundredsTick_px,
                            kHundredsTickLine_px, kTapeTick);
    canvas.strip_labels(canvas.centre().x, hundreds_tape_labels(), kHundredsFont, kTapeLabel);
}

void draw_vertical_speed_tape(Canvas& canvas) {
    canvas.fill(kTapeGround);
    constexpr int kHalf = kThousand_ft / 2;
    const int limit = static_cast<int>(kVerticalSpeedLimit);
    // Steps of half a thousand from one limit to the other. The long ticks fall on whole thousands
    // only while the limit is a multiple of 500. Ticks stop at the limit, whereas the labels go
    // ten thousands each way.
    for (int reading = -limit; reading <= limit; reading += kHalf) {
        const bool whole = reading % kThousand_ft == 0;
        art::edge_ticks(canvas, kVerticalSpeedTravel.centre_y(vertical_speed_position(reading)),
                        whole ? kVerticalSpeedWholeTick_px : kVerticalSpeedHalfTick_px, kTickLine_px,
                        kTapeTick);
    }
    canvas.strip_labels(canvas.centre().x, vertical_speed_tape_labels(), kVerticalSpeedFont, kTapeLabel);
}

// A double index line across the middle of a tape's window, framing the label read there.
void draw_double_index_mask(Canvas& canvas, int gap_px) {
    // The strip shows through the near-black area; the index lines painted over it stay in front
    // of the tape.
    canvas.fill_pixels(0, 0, canvas.width_px(), canvas.height_px(), art::kNearBlack);
    const int below_centre = canvas.height_px() / 2; // the first row below the centre line
    // The line's own thickness is taken off as well, so the clear space is equal above and below
    // the centre. With a gap of 10 in a window 220 px high, the lines cover rows 98 and 99 and
    // rows 120 and 121, with 20 clear rows between.
    canvas.fill_pixels(0, below_centre - gap_px - kIndexLine_px, canvas.width_px(), kIndexLine_px,
                       kIndexLine);
    canvas.fill_pixels(0, below_centre + gap_px, canvas.width_px(), kIndexLine_px, kIndexLine);
}

void draw_altitude_tape_mask(Canvas& canvas) { draw_double_index_mask(canvas, kAltitudeIndexGap_px); }
// A smaller gap than for the altitude tape, 14 clear rows instead of 20, to go with the smaller
// font of 13 against 17.
void draw_hundreds_tape_mask(Canvas& canvas) { draw_double_index_mask(canvas, kHundredsIndexGap_px); }
void draw_vertical_speed_mask(Canvas& canvas) {
    // Carries no index of its own; the fixed pointer that draw_face puts beside this window marks
    // the reading.
    canvas.fill_pixels(0, 0, canvas.width_px(), canvas.height_px(), art::kNearBlack);
}

void draw_altitude_bar(Canvas& canvas) {
    // altitude_scale_labels takes the light edge to be at half the strip's height, so this split
    // and that one must move together. An odd height would put them half a pixel apart.
    const int half = canvas.height_px() / 2;
    canvas.fill_pixels(0, 0, canvas.width_px(), half, art::kNearBlack);
    canvas.fill_pixels(0, half, canvas.width_px(), canvas.height_px() - half, kBarLight);
}

// Where the strip lies the mask lets it show; beside it the altitude scale is drawn over the face.
void draw_altitude_bar_mask(Canvas& canvas) {
    // The mask picture is wider than the strip: the columns up to here are the bar's window, and
    // the rest holds the scale.
    const int strip_px = kAltitudeBar.width_px;
    canvas.fill_pixels(0, 0, strip_px, canvas.height_px(), art::kNearBlack);
    const std::vector<StripLabel> labels = altitude_scale_labels();
    // The right edge of the strip's last column, from which the ticks grow outwards.
    const double scale_x = strip_px - kPixelCentre_px;
    for (size_t i = 0; i < labels.size(); ++i) {
        const double y = labels[i].y_px;
        canvas.line({scale_x, y}, {scale_x + kScaleTick_px, y}, kTickLine_px, kScale);
        // A half tick needs a label on both sides, so there is none above the highest one. The
        // midpoint of two labels is the altitude halfway between them, as the bar moves evenly
        // with altitude.
        if (i + 1 < labels.size()) {
            const double half_y = (y + labels[i + 1].y_px) / 2;
            canvas.line({scale_x, half_y}, {scale_x + kScaleHalfTick_px, half_y}, kTickLine_px, kScale);
        }
    }
    // The middle of the column that starts 7 px right of the bar and ends at the picture's edge: a
    // 12 px strip in a 40 px mask would give 29.5.
    const double labels_x = (strip_px + kScaleLabelsFrom_px + canvas.width_px()) / 2.0;
    canvas.strip_labels(labels_x, labels, kScaleFont, kScale);
}

// Uses the same travel and style as drum_labels, so the digits stand where that function reports
// them.
void draw_drum(Canvas& canvas) { art::draw_drum(canvas, kDrumTravel, kDrumStyle); }
void draw_drum_mask(Canvas& canvas) { art::draw_drum_mask(canvas, kDrumDots); }

constexpr double kFrameLine_px = 1.5;
constexpr double kPointerGap_px = 2; // from the vertical-speed window to the pointer's tip
constexpr double kPointerLength_px = 10;
constexpr double kPointerHalfWidth_px = 6;
constexpr double kTopLegend_px = 13; // middle of the legend above the vertical-speed window
constexpr double kLegendLine_px = 12;
constexpr double kSideLegendInset_px = 10; // UP and DN, in from the window's ends
constexpr double kFrameClear_px = 3;       // and beside its frame
constexpr double kLegendBelow_px = 11;     // from a window's bottom edge to the legend's middle
constexpr double kLegendAbove_px = 9;      // from a counter's top edge to its legend's middle

// One is taken off the width because pixel middles are whole numbers: a box 13 px wide at x 0 has
// its middle at 6.
double middle_x(gauge::PixelBox box) { return box.x_px + (box.width_px - 1) / 2.0; }
double bottom_y(gauge::PixelBox box) { return box.y_px + box.height_px - kPixelCentre_px; }

void draw_face(Canvas& canvas) {
    using art::counter_window, art::window_box;
    const gauge::PixelBox vs = window_box(kVerticalSpeedAt, kVerticalSpeedTapeMask);
    const gauge::PixelBox hundreds = window_box(kHundredsAt, kHundredsTapeMask);
    const gauge::PixelBox altitude = window_box(kAltitudeTapeAt, kAltitudeTapeMask);
    const gauge::PixelBox bar_scale = window_box(kAltitudeBarAt, kAltitudeBarMask);
    const gauge::PixelBox bar = {bar_scale.x_px, bar_scale.y_px, kAltitudeBar.width_px, bar_scale.height_px};
    const gauge::PixelBox setting = counter_window(kSettingDrumsAt, kDrumMask);
    const gauge::PixelBox command = counter_window(kCommandDrumsAt, kDrumMask);
    for (const gauge::PixelBox& box : {vs, hundreds, altitude, bar, setting, command})
        art::window_frame(canvas, box, kFrameLine_px, kFrame);

    // The fixed pointer beside the vertical-speed tape, its tip on the window's centre line.
    const double index_y = vs.y_px + vs.height_px / 2.0 - kPixelCentre_px;
    const double tip_x = vs.x_px + vs.width_px - kPixelCentre_px + kPointerGap_px;
    const double base_x = tip_x + kPointerLength_px;
    const Point pointer[] = {
        {tip_x, index_y}, {base_x, index_y - kPointerHalfWidth_px}, {base_x, index_y + kPointerHalfWidth_px}};
    canvas.fill_polygon(pointer, kPointer);
    canvas.text({middle_x(vs), kTopLegend_px}, "V/S", kLegendFont, kLegend);
    canvas.text({middle_x(vs), kTopLegend_px + kLegendLine_px}, "\u00d7 1000", kLegendSmallFont,
                kLegendSmall);
    // UP and DN over the pointer's column, clear of the window's frame.
    const double side_x = vs.x_px + vs.width_px - kPixelCentre_px + kFrameLine_px + kFrameClear_px +
                          canvas.measure("DN", kLegendSmallFont).width_px / 2;
    canvas.text({side_x, vs.y_px + kSideLegendInset_px}, "UP", kLegendSmallFont, kLegendSmall);
    canvas.text({side_x, bottom_y(vs) - kSideLegendInset_px}, "DN", kLegendSmallFont, kLegendSmall);
    canvas.text({middle_x(vs), bottom_y(vs) + kLegendBelow_px + kPointerGap_px}, "FT/MIN", kLegendSmallFont,
                kLegendSmall);

    const double under_tapes_y = bottom_y(altitude) + kLegendBelow_px;
    canvas.text({middle_x(hundreds), under_tapes_y}, "FT", kLegendSmallFont, kLegendSmall);
    canvas.text({middle_x(altitude), under_tapes_y}, "\u00d7 1000 FT", kLegendSmallFont, kLegendSmall);
    canvas.text({middle_x(bar_scale), bottom_y(bar_scale) + kLegendBelow_px}, "K FT", kLegendSmallFont,
                kLegendSmall);

    canvas.text({middle_x(setting), setting.y_px - kLegendAbove_px}, "IN HG", kLegendFont, kLegend);
    canvas.text({middle_x(command), command.y_px - kLegendAbove_px}, "CMD ALT", kLegendFont, kLegend);
    art::decimal_point(canvas, window_box(kSettingDrumsAt[kSettingWholeDrums - 1], kDrumMask),
                       window_box(kSettingDrumsAt[kSettingWholeDrums], kDrumMask), kLegend);

    art::setting_knob(canvas, kSettingKnob, kKnob);
    art::setting_knob(canvas, kCommandKnob, kKnob);
}

// Pairs each picture size with its drawing function. The altitude bar's mask does not use the
// shared mask settings: it has the face's ground colour, because the scale beside the strip is
// drawn as part of the face.
const art::Registration kRegistered{
    {kModule, kFace, {.background = true, .ground = kFaceGround}, draw_face},
    {kModule, kAltitudeBar, kStrip, draw_altitude_bar},
    {kModule, kAltitudeBarMask, {.background = false, .ground = kFaceGround}, draw_altitude_bar_mask},
    {kModule, kAltitudeTape, kStrip, draw_altitude_tape},
    {kModule, kAltitudeTapeMask, kMask, draw_altitude_tape_mask},
    {kModule, kHundredsTape, kStrip, draw_hundreds_tape},
    {kModule, kHundredsTapeMask, kMask, draw_hundreds_tape_mask},
    {kModule, kVerticalSpeedTape, kStrip, draw_vertical_speed_tape},
    {kModule, kVerticalSpeedTapeMask, kMask, draw_vertical_speed_mask},
    {kModule, kDrum, kStrip, draw_drum},
    {kModule, kDrumMask, kMask, draw_drum_mask},
};

} // namespace
} // namespace altimeter
