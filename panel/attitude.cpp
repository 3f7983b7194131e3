// HxVarn attitude group: the attitude indicator "Attitude" and the roll and dive indicator "Roll_Dive".
#include "framework/values.h"
#include "panel/attitude_table.h"
#include "panel/gauge.h"

using namespace gauge;

namespace panel {

// Both gauges below read the same pitch and bank tokens, but each applies its own limits and
// calibration, so a change to a token here reaches both.
inline constexpr uint32_t kPitchToken = 77;
inline constexpr uint32_t kBankToken = 79;
inline constexpr uint32_t kBarAdjustToken = 612;

// Bank from 180 up to (not including) 360 is the same bank as from -180 up to 0.
double signed_bank_deg(double bank_deg) {
    // 350 becomes -10 and 180 becomes -180, while 179, exactly 360 and negative values pass
    // through unchanged. Callers limit afterwards; limited first, 350 would stop at the right-hand
    // end instead of reading 10 to the left.
    return bank_deg >= 180.0 && bank_deg < 360.0 ? bank_deg - 360.0 : bank_deg;
}

namespace attitude {

inline constexpr uint32_t kHelpId = 0xab0d;
inline constexpr uint32_t kBarUpEvent = 0x1030e;
inline constexpr uint32_t kBarDownEvent = 0x1030f;
inline constexpr int kRotationLimit_deg = 0;

// Limits the card's travel in degrees; card_drive then scales it to pixels. The pitch scale's
// marks are drawn with that same scale, so changing it moves both.
double GAUGE_CALL card_pitch(ElementHead* element) {
    const double pitch_deg = element_record<Sprite2bc>(element).y_variable.value;
    return limit(pitch_deg, -kCardPitchLimit_deg, kCardPitchLimit_deg);
}

double GAUGE_CALL bank_40(ElementHead* element) {
    return limit(signed_bank_deg(needle_value(element)), -kBankLimit_deg, kBankLimit_deg);
}

// The bar's own adjustment value turns the knob, so knob and bar move together.
double GAUGE_CALL knob_turn(ElementHead* element) {
    return element_record<Sprite2bc>(element).rotation_variable.value * kKnobTurn_deg;
}

// Declared ahead because the elements point to the header through self, while the header, defined
// last, points back to them through root.
extern GaugeHeader2bc header;

constinit FailureRecord fail_8_1[] = {{8, 1, 0}, kFailureEnd};
// The face's bank marks are drawn from this same table, which keeps pointer and marks in
// agreement.
constinit CalibrationTable<5> table_a = calibration(kBankTable);

constexpr GaugeHeader* self = &header.header;
// The axes run x, y, rotation. Rotation names no callback, so bank_40's limit holds for the
// pointer but not for the card.
constexpr SpriteDrive card_drive = {
    kStillAxis,
    {kPitchToken, card_pitch, kCardPitchScale_px_per_deg},
    {kBankToken, nullptr, kCardBankScale},
};
constexpr NeedleDrive bank_drive = needle_drive(kBankToken, bank_40, table_a, kRotationLimit_deg);
constexpr SliderDrive bar_drive = {kFixedSliderAxis, {kBarAdjustToken, kReferenceBarScale_px}};
constexpr SpriteDrive knob_drive = {kStillAxis, kStillAxis, {kBarAdjustToken, knob_turn, kKnobTurnScale}};

// clang-format off
constinit Chain chain{
    static_image_2bc(kAttitudeFace, {0, 0},                               {self, nullptr,  kFlagsFace}),
    twin(sprite_2bc(kHorizonCard,  kCardWindow,     kCardCentre,          {self, fail_8_1, kFlagsOver},   card_drive)),
    twin(icon_2bc(kPitchScale,     kPitchScaleAt,                         {self, nullptr,  kFlagsOver80}, kOneState)),
    twin(needle_2bc(kBankPointer,  kBankPivot,      kBankPointerPivot,    {self, fail_8_1, kFlagsOver80}, bank_drive)),
    twin(slider_2bc(kReferenceBar, kReferenceBarAt,                       {self, fail_8_1, kFlagsOver80}, bar_drive)),
    sprite_2bc(kKnob,              kKnobWindow,     kKnobCentre,          {self, fail_8_1, kFlagsOver80}, knob_drive),
};
constinit ElementHead* root = chain.root();

// The knob is split into two click areas: x from 161 to 179 lowers the bar, 181 to 199 raises it.
// Both must stay between the parent and its end marker.
constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    area(AreaChild, 181, 149, 18, 38, kCursorIncrease, 0, kKnobMouseFlags, kBarUpEvent,   nullptr),
    area(AreaChild, 161, 149, 18, 38, kCursorDecrease, 0, kKnobMouseFlags, kBarDownEvent, nullptr),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

// Twins 1/2, 3/4, 5/6 and 7/8 follow power, panel lights and the attitude light; the knob stays.
constexpr uint32_t kToggled[] = {1, 2, 3, 4, 5, 6, 7, 8};
// The numbers are places in the chain, with the face at 0 and each twin taking two, which leaves
// the knob at 9. Inserting or removing an element means renumbering kToggled.
constexpr LitRule kLitRule = lit_rule(kToggled, &AttitudeLightVar);

constinit GaugeHeader2bc header =
    panel_header("Attitude", &root, kAttitudeNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace attitude

namespace roll_dive {

inline constexpr int kRotationLimit_deg = 360;

double GAUGE_CALL dive_90(ElementHead* element) {
    return limit(needle_value(element), -kDiveLimit_deg, kDiveLimit_deg);
}

// A bank of 270 becomes -90 before the limit is applied. dive_90 needs no such step, as pitch is
// taken as it comes.
double GAUGE_CALL roll_90(ElementHead* element) {
    return limit(signed_bank_deg(needle_value(element)), -kRollLimit_deg, kRollLimit_deg);
}

extern GaugeHeader2bc header;

constinit CalibrationTable<5> table_b = calibration(kDiveTable);
constinit CalibrationTable<5> table_c = calibration(kRollTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive dive_drive = needle_drive(kPitchToken, dive_90, table_b, kRotationLimit_deg);
constexpr NeedleDrive roll_drive = needle_drive(kBankToken, roll_90, table_c, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kRollDiveFace, {0, 0},                                  {self, nullptr,   kFlagsFace}),
    icon_2bc(kRollDiveScalesLit, kRollDiveScalesLitAt,                       {self, nullptr,   kFlagsOverLit80}, kOneState),
    twin(needle_2bc(kShortPointer, kDivePivot, kShortPointerPivot,           {self, fail_20_0, kFlagsOver80},    dive_drive), kShortPointerLit),
    twin(needle_2bc(kShortPointer, kRollPivot, kShortPointerPivot,           {self, fail_20_0, kFlagsOver80},    roll_drive), kShortPointerLit),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

// The luminous scales 1 and the twins 2/3 and 4/5 follow power and panel lights.
constexpr uint32_t kToggled[] = {1, 2, 3, 4, 5};
// Places count as in the chain above: face 0, luminous scales 1, dive pointer 2 and 3, roll
// pointer 4 and 5. No light variable is passed here, unlike the attitude indicator's rule.
constexpr LitRule kLitRule = lit_rule(kToggled);

constinit GaugeHeader2bc header =
    panel_header("Roll_Dive", &root, kRollDiveNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace roll_dive

} // namespace panel
