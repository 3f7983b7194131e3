// HxVarn speed group: the airspeed indicator "Airspeed" and the Mach indicator "Mach_indicator".
#include "framework/counters.h"
#include "framework/values.h"
#include "panel/altimeter_table.h"
#include "panel/gauge.h"
#include "panel/speed_table.h"

using namespace gauge;

namespace panel {

namespace {

inline constexpr uint32_t kAirspeedToken = 61;
inline constexpr uint32_t kMachToken = 64;
inline constexpr uint32_t kNoVariable = 0;
inline constexpr uint32_t kHelpId = 0xab02; // both gauges'
inline constexpr int kRotationLimit_deg = 0;

constinit FailureRecord fail_20_0_6_1[] = {{20, 0, 0}, {6, 1, 0}, kFailureEnd};

} // namespace

namespace airspeed {

inline constexpr uint32_t kNominalWidth = kAirspeedNominalWidth;
// w x 10 / 1000: the speed in tenths of a knot over the tenths in a hundred knots.
inline constexpr double kTenthsPerKnot = 10.0;
inline constexpr double kTenthsPerHundred = 1000.0;

// Only the gauge callback refreshes it, for the marker.
constinit HostVariable AltitudeSampleVar = variable(kAltitudeToken);
// Written by the gauge callback, read by the marker pointers; 0.0 until the first update.
constinit double AirspeedMarkerValue = 0.0;

double GAUGE_CALL speed(ElementHead* element) {
    return limit(needle_value(element), kSpeedMin_kt, kSpeedMax_kt);
}

double GAUGE_CALL marker(ElementHead*) { return limit(AirspeedMarkerValue, kMarkerMin_kt, kMarkerMax_kt); }

// The speed's last two digits with their fraction; a speed below 100 is taken a hundred up first,
// so that -5 shows 95. A value that is not finite shows 0.
double GAUGE_CALL units(ElementHead* element) {
    const double speed_kt = element_record<MovingImage2bc>(element).image.x_variable.value;
    if (!__builtin_isfinite(speed_kt))
        return kUnitsMin_kt;
    const double w_kt = speed_kt < kUnitsMax_kt ? speed_kt + kUnitsMax_kt : speed_kt;
    const double hundreds = w_kt * kTenthsPerKnot / kTenthsPerHundred;
    return (hundreds - trunc_toward_zero(hundreds)) * kUnitsMax_kt;
}

extern GaugeHeader2bc header;

constinit CalibrationTable<8> table_d = calibration(kAirspeedTable);

constexpr GaugeHeader* self = &header.header;
constexpr StripDrive2bc units_drive = {
    {kAirspeedToken, units, kUnitsMin_kt, kUnitsMax_kt},
    {kNoVariable, constant_one, 0.0, 0.0},
};
constexpr NeedleDrive marker_drive = needle_drive(kNoVariable, marker, table_d, kRotationLimit_deg);
constexpr NeedleDrive speed_drive = needle_drive(kAirspeedToken, speed, table_d, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kAirspeedFace,      {0, 0},                             {self, nullptr,       kFlagsFace}),
    icon_2bc(kAirspeedFaceLit,           {0, 0},                             {self, nullptr,       kFlagsOverLit},   kOneState),
    twin(moving_image_2bc(kUnitsStrip,   kUnitsWindowAt,                     {self, fail_20_0_6_1, kFlagsOver},      units_drive), kUnitsStripLit),
    twin(needle_2bc(kMarkerPointer,      kAirspeedPivot, kMarkerPointerPivot, {self, fail_20_0_6_1, kFlagsOver80},   marker_drive), kMarkerPointerLit),
    twin(needle_2bc(kLongPointer,        kAirspeedPivot, kLongPointerPivot,  {self, fail_20_0_6_1, kFlagsOver80},    speed_drive), kLongPointerLit),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

// The luminous face 1 and the twins 2/3, 4/5 and 6/7 follow power and panel lights.
constexpr uint32_t kToggled[] = {1, 2, 3, 4, 5, 6, 7};
constexpr LitRule kLitRule = lit_rule(kToggled);

// The altitude is sampled after power and lights, and the marker set before the rule is applied.
void GAUGE_CALL callback(GaugeHeader* gauge_header, uint32_t service_id, uint32_t) {
    if (service_id != ServiceUpdate)
        return;
    refresh(MasterPowerVar);
    refresh(PanelLightsVar);
    refresh(AltitudeSampleVar);
    AirspeedMarkerValue = AltitudeSampleVar.value * kMarkerPerFoot_kt;
    apply_lit_rule<kLitRule>(gauge_header);
}

constinit GaugeHeader2bc header = panel_header("Airspeed", &root, kNominalWidth, mouse_areas, callback);

} // namespace airspeed

namespace mach_indicator {

inline constexpr uint32_t kNominalWidth = kMachNominalWidth;

double GAUGE_CALL mach(ElementHead* element) {
    return limit(needle_value(element) * kMachPerUnit, kMachMin, kMachMax);
}

extern GaugeHeader2bc header;

constinit CalibrationTable<12> table_e = calibration(kMachTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive mach_drive = needle_drive(kMachToken, mach, table_e, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kMachFace,     {0, 0},                              {self, nullptr,       kFlagsFace}),
    icon_2bc(kMachFaceLit,          {0, 0},                              {self, nullptr,       kFlagsOverLit}, kOneState),
    twin(needle_2bc(kLongPointer,   kMachPivot, kLongPointerPivot,       {self, fail_20_0_6_1, kFlagsOver80},  mach_drive), kLongPointerLit),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

// The luminous face 1 and the twins 2/3 follow power and panel lights.
constexpr uint32_t kToggled[] = {1, 2, 3};
constexpr LitRule kLitRule = lit_rule(kToggled);

constinit GaugeHeader2bc header =
    panel_header("Mach_indicator", &root, kNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace mach_indicator

} // namespace panel
