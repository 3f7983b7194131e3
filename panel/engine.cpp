// HxVarn engine group: "RPM", "EGT", "Fuel_Flow", "Fuel_Qty", "Oil_Press" and "Oil_Temp".
#include "framework/values.h"
#include "panel/engine_table.h"
#include "panel/gauge.h"

using namespace gauge;

namespace panel {

namespace {

// The token names a simulator variable. All but the two fuel tank tokens go straight into a
// pointer's drive; the tanks are read as host variables in fuel_qty, because one pointer has to
// show their sum.
inline constexpr uint32_t kRpmToken = 624;
inline constexpr uint32_t kExhaustToken = 567;
inline constexpr uint32_t kFuelTankAToken = 291;
inline constexpr uint32_t kFuelTankBToken = 297;
inline constexpr uint32_t kOilPressureToken = 562;
inline constexpr uint32_t kOilTemperatureToken = 561;
inline constexpr uint32_t kNoVariable = 0; // a pointer that shows module state

inline constexpr uint32_t kNominalWidth = kEngineNominalWidth;
inline constexpr int kRotationLimit_deg = 0;

// The offset is in Rankine degrees, so it has to come off before the scaling. With the usual
// 491.67 and 5/9, a reading of 671.67 leaves 180 and gives 100 degrees Celsius.
double celsius_from_rankine(double rankine) { return (rankine - kRankineAtZeroCelsius) * kCelsiusPerRankine; }

// Every pointer of the group but the fuel quantity's.
// The face's luminous copy and the pointer's twins follow power and panel lights.
constexpr uint32_t kFaceAndPointer[] = {1, 2, 3};
// The numbers count the elements of a gauge's chain from the face as 0, and a twin row takes two:
// 1 is the luminous face, 2 and 3 the pointer and its lit twin. Inserting or moving a row shifts
// them, so the list and the chains must change together.
constexpr LitRule kFaceAndPointerRule = lit_rule(kFaceAndPointer);

} // namespace

namespace rpm {

inline constexpr uint32_t kHelpId = 0xab21;

// Below the split the short pointer turns and the long one rests at the split; above it the reverse.
double GAUGE_CALL low_range(ElementHead* element) {
    // Both RPM pointers read the same variable, and both ranges meet at kRpmSplit_pct. Since that
    // one constant ends this range and starts the other, moving it leaves no gap or overlap, but
    // both calibration tables must still fit.
    return limit(needle_value(element), kRpmLow_pct, kRpmSplit_pct);
}

double GAUGE_CALL high_range(ElementHead* element) {
    return limit(needle_value(element), kRpmSplit_pct, kRpmHigh_pct);
}

// Declared early to break a circle: the chain's rows store self, which points into header, while
// header is built from the address of root, which comes from the chain.
extern GaugeHeader2bc header;

// constinit has the tables, chain and header built at compile time, so they are complete before
// any dynamic initialiser runs, yet they stay writable, unlike constexpr objects.
constinit CalibrationTable<5> table_j = calibration(kRpmLowTable);
constinit CalibrationTable<5> table_k = calibration(kRpmHighTable);

constexpr GaugeHeader* self = &header.header;
// A drive joins the variable, the function that turns its reading into dial units, and the table
// that places the pointer for that result. The function's range and the table must therefore use
// the same unit.
constexpr NeedleDrive low_drive = needle_drive(kRpmToken, low_range, table_j, kRotationLimit_deg);
constexpr NeedleDrive high_drive = needle_drive(kRpmToken, high_range, table_k, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kRpmFace,     {0, 0},                        {self, nullptr,   kFlagsFace}),
    icon_2bc(kRpmFaceLit,          {0, 0},                        {self, nullptr,   kFlagsOverLit}, kOneState),
    twin(needle_2bc(kShortPointer, kRpmPivot, kShortPointerPivot, {self, fail_20_1, kFlagsOver80},  low_drive), kShortPointerLit),
    twin(needle_2bc(kLongPointer,  kRpmPivot, kLongPointerPivot,  {self, fail_20_1, kFlagsOver80},  high_drive), kLongPointerLit),
};
// The header receives the address of this pointer, and update code reaches the elements through
// *header->root, so root must live as long as the gauge.
constinit ElementHead* root = chain.root();

// The parent entry carries only the help id and has no child areas. kAreaEndParent closes it and
// kAreaEnd then ends the whole array, so both are needed, in this order.
constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constexpr uint32_t kToggled[] = {1, 2, 3, 4, 5};
// Two pointers with twins make five switched elements: the luminous face is 1, the short pair 2
// and 3, the long pair 4 and 5. The group's shared rule stops at 3 and would leave the long pair
// out.
constexpr LitRule kLitRule = lit_rule(kToggled);

constinit GaugeHeader2bc header =
    panel_header("RPM", &root, kNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace rpm

namespace egt {

inline constexpr uint32_t kHelpId = 0xab1d;

double GAUGE_CALL exhaust_temperature(ElementHead* element) {
    // Three steps in a fixed order: Rankine to Celsius, Celsius to dial units, then the clamp. The
    // limits are in dial units, so clamping before the division would compare unlike quantities.
    return limit(celsius_from_rankine(needle_value(element)) / kEgtCelsiusPerUnit, kEgtLow_units,
                 kEgtHigh_units);
}

extern GaugeHeader2bc header;

constinit CalibrationTable<5> table_l = calibration(kEgtTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive = needle_drive(kExhaustToken, exhaust_temperature, table_l, kRotationLimit_deg);

// The cover with the legend lies over the pointer's hub; it has no twin and is never hidden.
// clang-format off
constinit Chain chain{
    static_image_2bc(kEgtFace,   {0, 0},                         {self, nullptr,   kFlagsFace}),
    icon_2bc(kEgtArcLit,         kEgtArcLitAt,                   {self, nullptr,   kFlagsOverLit}, kOneState),
    twin(needle_2bc(kEgtPointer, kEgtPivot,    kEgtPointerPivot, {self, fail_20_1, kFlagsOver80},  drive), kEgtPointerLit),
    icon_2bc(kEgtCover,          {0, 0},                         {self, nullptr,   kFlagsOver},    kOneState),
};
// Later rows are drawn over earlier ones, so the cover must stay last. As element 4 it is also
// outside the shared rule; placed before the pointer, it would push the pointer's pair off numbers
// 2 and 3.
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("EGT", &root, kNominalWidth, mouse_areas, lit_rule_callback<kFaceAndPointerRule>);

} // namespace egt

namespace fuel_flow {

inline constexpr uint32_t kHelpId = 0xab28;

double GAUGE_CALL fuel_flow(ElementHead* element) {
    // The reading is scaled before the clamp because the limits are in the dial's unit. The fuel
    // flow lamp in "Annunciators" compares the same variable unscaled with its own limit.
    return limit(needle_value(element) * kFuelFlowPerPph, kFuelFlowLow_kpph, kFuelFlowHigh_kpph);
}

extern GaugeHeader2bc header;

constinit CalibrationTable<9> table_m = calibration(kFuelFlowTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive = needle_drive(kFuelFlowToken, fuel_flow, table_m, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kFuelFlowFace, {0, 0},                            {self, nullptr,   kFlagsFace}),
    icon_2bc(kFuelFlowFaceLit,      {0, 0},                            {self, nullptr,   kFlagsOverLit}, kOneState),
    twin(needle_2bc(kLongPointer,   kFuelFlowPivot, kLongPointerPivot, {self, fail_20_1, kFlagsOver80},  drive), kLongPointerLit),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Fuel_Flow", &root, kNominalWidth, mouse_areas, lit_rule_callback<kFaceAndPointerRule>);

} // namespace fuel_flow

namespace fuel_qty {

inline constexpr uint32_t kHelpId = 0xab26;

// The two tanks, refreshed by this gauge alone, and their total that its pointer shows.
constinit HostVariable FuelTankVarA = variable(kFuelTankAToken);
constinit HostVariable FuelTankVarB = variable(kFuelTankBToken);
// Written only by the callback and read by fuel_total. It stays 0 until the first update and holds
// the total unclamped.
constinit double FuelQuantityValue = 0.0;

// The element is ignored because its drive names no variable; the pointer shows whatever total the
// last update stored.
double GAUGE_CALL fuel_total(ElementHead*) {
    return limit(FuelQuantityValue, kFuelQtyLow_100lb, kFuelQtyHigh_100lb);
}

// This gauge needs its own callback because its pointer shows a computed value. Services other
// than the update return at once and leave the total as it was.
void GAUGE_CALL callback(GaugeHeader* header, uint32_t service_id, uint32_t) {
    if (service_id != ServiceUpdate)
        return;
    refresh(MasterPowerVar);
    refresh(PanelLightsVar);
    refresh(FuelTankVarA);
    refresh(FuelTankVarB);
    // The tanks must be refreshed first, or the sum would lag an update behind. Both count
    // equally: readings of 30 and 20 give 50 times the factor.
    FuelQuantityValue = (FuelTankVarA.value + FuelTankVarB.value) * kFuelPerTankUnit_100lb;
    // The other gauges of the group get this from lit_rule_callback. Here it has to be called by
    // hand, after power and panel lights are refreshed, or elements 1 to 3 would not follow them.
    apply_lit_rule<kFaceAndPointerRule>(header);
}

extern GaugeHeader2bc header;

// The name spells the first two numbers of each record, 20 and 2, then 10 and 1, so it should
// change with them. kFailureEnd closes the list.
constinit FailureRecord fail_20_2_10_1[] = {{20, 2, 0}, {10, 1, 0}, kFailureEnd};
constinit CalibrationTable<5> table_n = calibration(kFuelQtyTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive = needle_drive(kNoVariable, fuel_total, table_n, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kFuelQtyFace, {0, 0},                           {self, nullptr,        kFlagsFace}),
    icon_2bc(kFuelQtyFaceLit,      {0, 0},                           {self, nullptr,        kFlagsOverLit}, kOneState),
    twin(needle_2bc(kLongPointer,  kFuelQtyPivot, kLongPointerPivot, {self, fail_20_2_10_1, kFlagsOver80},  drive), kLongPointerLit),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header = panel_header("Fuel_Qty", &root, kNominalWidth, mouse_areas, callback);

} // namespace fuel_qty

namespace oil_press {

inline constexpr uint32_t kHelpId = 0xab4e;

double GAUGE_CALL oil_pressure(ElementHead* element) {
    // The factor brings the reading into the unit of the limits and of table_o, so it is applied
    // before the clamp.
    return limit(needle_value(element) * kOilPressPerUnit, kOilPressLow, kOilPressHigh);
}

extern GaugeHeader2bc header;

constinit CalibrationTable<6> table_o = calibration(kOilPressTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive = needle_drive(kOilPressureToken, oil_pressure, table_o, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kOilPressFace, {0, 0},                       {self, nullptr,   kFlagsFace}),
    icon_2bc(kOilPressFaceLit,      {0, 0},                       {self, nullptr,   kFlagsOverLit}, kOneState),
    twin(needle_2bc(kLongPointer,   kOilPivot, kLongPointerPivot, {self, fail_20_1, kFlagsOver80},  drive), kLongPointerLit),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Oil_Press", &root, kNominalWidth, mouse_areas, lit_rule_callback<kFaceAndPointerRule>);

} // namespace oil_press

namespace oil_temp {

inline constexpr uint32_t kHelpId = 0xab4f;

double GAUGE_CALL oil_temperature(ElementHead* element) {
    // Unlike the exhaust gauge, this dial is in Celsius itself, so no division follows the
    // conversion. A variable still at 0 converts to about -273 and is held at the low limit.
    return limit(celsius_from_rankine(needle_value(element)), kOilTempLow_c, kOilTempHigh_c);
}

extern GaugeHeader2bc header;

constinit CalibrationTable<11> table_p = calibration(kOilTempTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive =
    needle_drive(kOilTemperatureToken, oil_temperature, table_p, kRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kOilTempFace, {0, 0},                       {self, nullptr,   kFlagsFace}),
    icon_2bc(kOilTempFaceLit,      {0, 0},                       {self, nullptr,   kFlagsOverLit}, kOneState),
    twin(needle_2bc(kLongPointer,  kOilPivot, kLongPointerPivot, {self, fail_20_1, kFlagsOver80},  drive), kLongPointerLit),
};
// Both oil gauges use kOilPivot and the same long pointer, so a change to either constant affects
// the two dials together.
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Oil_Temp", &root, kNominalWidth, mouse_areas, lit_rule_callback<kFaceAndPointerRule>);

} // namespace oil_temp

} // namespace panel
