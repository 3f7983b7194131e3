// HxVarn electrical group: the "Voltmeter" and the "Ammeter".
#include "framework/values.h"
#include "panel/electrical_table.h"
#include "panel/gauge.h"

using namespace gauge;

namespace panel {

namespace {

inline constexpr uint32_t kVoltsToken = 761;
inline constexpr uint32_t kAmpsToken = 762;

inline constexpr uint32_t kNominalWidth = kElectricalNominalWidth;
inline constexpr int kRotationLimit_deg = 8;

// The face's luminous copy and the pointer's twins follow power and panel lights.
constexpr uint32_t kToggled[] = {1, 2, 3};
constexpr LitRule kLitRule = lit_rule(kToggled);

} // namespace

namespace voltmeter {

// 1 holds the pointer at 24 volts, 0 lets it follow the voltage; only the gauge callback writes it.
constinit int32_t VoltmeterFixed = 0;

double GAUGE_CALL voltage(ElementHead* element) {
    if (VoltmeterFixed == 1)
        return kVoltsHeld_v;
    return limit(needle_value(element), kVoltsLow_v, kVoltsHigh_v);
}

// Held on battery power with the engine stopped, released when the power goes or the engine runs;
// power or engine values other than 0 and exactly 1 leave the hold as it was.
void GAUGE_CALL callback(GaugeHeader* header, uint32_t service_id, uint32_t) {
    if (service_id != ServiceUpdate)
        return;
    refresh(MasterPowerVar);
    refresh(PanelLightsVar);
    refresh(EngineRunningVar);
    if (powered() && EngineRunningVar.value == 0.0)
        VoltmeterFixed = 1;
    else if (MasterPowerVar.value == 0.0 || holds_one(EngineRunningVar))
        VoltmeterFixed = 0;
    apply_lit_rule<kLitRule>(header);
}

extern GaugeHeader2bc header;

constinit CalibrationTable<8> table_q = calibration(kVoltmeterTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive = needle_drive(kVoltsToken, voltage, table_q, kRotationLimit_deg);

// The luminous pointer lacks bit 0x80 as well: two rows, not a twin.
// clang-format off
constinit Chain chain{
    static_image_2bc(kVoltmeterFace, {0, 0},                               {self, nullptr,   kFlagsFace}),
    icon_2bc(kVoltmeterFaceLit,      {0, 0},                               {self, nullptr,   kFlagsOverLit}, kOneState),
    needle_2bc(kShortPointer,        kElectricalPivot, kShortPointerPivot, {self, fail_20_2, kFlagsOver80},  drive),
    needle_2bc(kShortPointerLit,     kElectricalPivot, kShortPointerPivot, {self, fail_20_2, kFlagsOverLit}, drive),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header = panel_header("Voltmeter", &root, kNominalWidth, mouse_areas, callback);

} // namespace voltmeter

namespace ammeter {

inline constexpr uint32_t kHelpId = 0xab0b;

double GAUGE_CALL current(ElementHead* element) {
    return limit(needle_value(element), kAmpsLow_a, kAmpsHigh_a);
}

extern GaugeHeader2bc header;

constinit CalibrationTable<8> table_r = calibration(kAmmeterTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive = needle_drive(kAmpsToken, current, table_r, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kAmmeterFace, {0, 0},                               {self, nullptr,   kFlagsFace}),
    icon_2bc(kAmmeterFaceLit,      {0, 0},                               {self, nullptr,   kFlagsOverLit}, kOneState),
    needle_2bc(kShortPointer,      kElectricalPivot, kShortPointerPivot, {self, fail_20_2, kFlagsOver80},  drive),
    needle_2bc(kShortPointerLit,   kElectricalPivot, kShortPointerPivot, {self, fail_20_2, kFlagsOverLit}, drive),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Ammeter", &root, kNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace ammeter

} // namespace panel
