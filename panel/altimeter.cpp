// HxVarn altimeter "Altimeter": three pointers about one pivot, the setting strip and its knob.
#include "framework/counters.h"
#include "panel/altimeter_table.h"
#include "panel/gauge.h"

using namespace gauge;

namespace panel::altimeter {

inline constexpr uint32_t kSettingToken = 76;
inline constexpr uint32_t kNoVariable = 0;
inline constexpr uint32_t kHelpId = 0xab07;
inline constexpr uint32_t kKnobForwardEvent = 0x1015b;
inline constexpr uint32_t kKnobBackEvent = 0x1015c;
inline constexpr uint32_t kLastKnobPicture = kSettingKnobStates - 1;
inline constexpr int kRotationLimit_deg = 0;
// The setting strip's twins are the module's only elements over a face without bit 0x1.
inline constexpr uint32_t kFlagsStrip = 0x2;

// The knob's picture, 0 to 2: only the knob's mouse functions change it.
constinit uint32_t AltimeterKnobState = 0;

// The altitude within one turn of a pointer: below 0 gives 0, past one turn what lies beyond its
// whole turns; a whole turn itself is kept, past the table's last point. A value that is not
// finite gives 0.
template <double Turn_ft> double GAUGE_CALL within_turn(ElementHead* element) {
    const double altitude_ft = needle_value(element);
    if (!__builtin_isfinite(altitude_ft) || altitude_ft < 0.0)
        return 0.0;
    if (altitude_ft > Turn_ft) {
        const double turns = altitude_ft / Turn_ft;
        return (turns - trunc_toward_zero(turns)) * Turn_ft;
    }
    return altitude_ft;
}

// The setting above 28.1 inches, on the strip's travel; a setting off the strip at either end (or
// one that is not a number) shows its 28.1 end.
double GAUGE_CALL setting(ElementHead* element) {
    const double above_inHg =
        element_record<MovingImage2bc>(element).image.y_variable.value - kSettingLow_inHg;
    return above_inHg >= 0.0 && above_inHg <= kSettingSpan_inHg ? above_inHg : 0.0;
}

double GAUGE_CALL knob_picture(ElementHead*) { return AltimeterKnobState; }

// Each half sends its event whatever the power, then steps the picture round.
uint32_t GAUGE_CALL knob_forward(int32_t*, uint32_t) {
    services()->raise_key_event(kKnobForwardEvent, 0);
    AltimeterKnobState = AltimeterKnobState == kLastKnobPicture ? 0 : AltimeterKnobState + 1;
    return 0;
}

uint32_t GAUGE_CALL knob_back(int32_t*, uint32_t) {
    services()->raise_key_event(kKnobBackEvent, 0);
    AltimeterKnobState = AltimeterKnobState == 0 ? kLastKnobPicture : AltimeterKnobState - 1;
    return 0;
}

extern GaugeHeader2bc header;

constinit FailureRecord fail_20_0_7_1[] = {{20, 0, 0}, {7, 1, 0}, kFailureEnd};
constinit CalibrationTable<kAltimeterPoints> table_f = calibration(kTableF.points);
constinit CalibrationTable<kAltimeterPoints> table_g = calibration(kTableG.points);
constinit CalibrationTable<kAltimeterPoints> table_h = calibration(kTableH.points);

constexpr GaugeHeader* self = &header.header;
constexpr StripDrive2bc setting_drive = {
    {kNoVariable, constant_one, 0.0, 0.0},
    {kSettingToken, setting, 0.0, kSettingSpan_inHg},
};
constexpr NeedleDrive disc_drive =
    needle_drive(kAltitudeToken, within_turn<kHundredThousandTurn_ft>, table_f, kRotationLimit_deg);
constexpr NeedleDrive ten_thousand_drive =
    needle_drive(kAltitudeToken, within_turn<kTenThousandTurn_ft>, table_g, kRotationLimit_deg);
constexpr NeedleDrive thousand_drive =
    needle_drive(kAltitudeToken, within_turn<kThousandTurn_ft>, table_h, kRotationLimit_deg);
constexpr IconDrive knob_drive = {kSettingKnobStates, kNoVariable, knob_picture};

// clang-format off
constinit Chain chain{
    static_image_2bc(kAltimeterFace,           {0, 0},                                       {self, nullptr,       kFlagsFace}),
    icon_2bc(kAltimeterDialLit,                kAltimeterDialLitAt,                          {self, nullptr,       kFlagsOverLit}, kOneState),
    twin(moving_image_2bc(kSettingStrip,       kSettingWindowAt,                             {self, fail_20_0_7_1, kFlagsStrip},   setting_drive),      kSettingStripLit),
    twin(needle_2bc(kDiscPointer,              kAltimeterPivot, kDiscPointerPivot,           {self, fail_20_0_7_1, kFlagsOver80},  disc_drive),         kDiscPointerLit),
    twin(needle_2bc(kTenThousandPointer,       kAltimeterPivot, kTenThousandPointerPivot,    {self, fail_20_0_7_1, kFlagsOver80},  ten_thousand_drive), kTenThousandPointerLit),
    twin(needle_2bc(kThousandPointer,          kAltimeterPivot, kThousandPointerPivot,       {self, fail_20_0_7_1, kFlagsOver80},  thousand_drive),     kThousandPointerLit),
    icon_2bc(kSettingKnob,                     kSettingKnobAt,                               {self, nullptr,       kFlagsOver},    knob_drive),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    area(AreaChild, 208, 191, 18, 42, kCursorDecrease, 0, kKnobMouseFlags, 0, knob_back),
    area(AreaChild, 228, 191, 18, 42, kCursorIncrease, 0, kKnobMouseFlags, 0, knob_forward),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

// The luminous dial 1 and the twins 2/3 to 8/9 follow power and panel lights; the knob stays.
constexpr uint32_t kToggled[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr LitRule kLitRule = lit_rule(kToggled);

constinit GaugeHeader2bc header =
    panel_header("Altimeter", &root, kAltimeterNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace panel::altimeter
