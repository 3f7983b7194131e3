// HxVarn flight group: the vertical speed indicator "VSI", the heading "Gyro" and the "Turn_Coordinator".
#include "framework/values.h"
#include "panel/flight_table.h"
#include "panel/gauge.h"

using namespace gauge;

namespace panel {

namespace {

// Each of the three gauges is wired the same way in a namespace of its own. The pointer's callback
// fetches the host reading and, where the gauge has a limit, clamps it, and the drive pairs that
// callback with a calibration table. The chain lists the pictures from the face up, and the header
// joins the chain's root, the mouse areas and the update callback. That callback and its lighting
// rule are shared, so the rows of all three chains must keep the same order.
inline constexpr uint32_t kVerticalSpeedToken = 556;
inline constexpr uint32_t kHeadingToken = 81;
inline constexpr uint32_t kTurnRateToken = 70;
inline constexpr uint32_t kBallToken = 69;
inline constexpr int kPointerRotationLimit_deg = 360;

// The luminous face 1 and the pointer twins 2/3 follow power and panel lights; the ball stays.
constexpr uint32_t kToggled[] = {1, 2, 3};
// The numbers are places in a chain counted from 0: face 0, luminous face 1, pointers 2 and 3,
// ball 4. A row inserted before the pointers shifts them, and this one list serves all three
// gauges.
constexpr LitRule kLitRule = lit_rule(kToggled);

} // namespace

namespace vsi {

inline constexpr uint32_t kNominalWidth = kVsiNominalWidth;
inline constexpr uint32_t kHelpId = 0xab76;

// Holds the reading within kVsiLimit either way before it is used with the table, so a steeper
// climb or descent leaves the pointer at the limit.
double GAUGE_CALL limit_75(ElementHead* element) {
    return limit(needle_value(element), -kVsiLimit, kVsiLimit);
}

// Declared ahead because the chain's elements need the header's address, while the header's own
// definition needs root and mouse_areas.
extern GaugeHeader2bc header;

constinit FailureRecord fail_20_0_19_1[] = {{20, 0, 0}, {19, 1, 0}, kFailureEnd};
constinit CalibrationTable<9> table = calibration(kVsiTable);

constexpr GaugeHeader* self = &header.header;
// The table is constinit but not const, so this constant expression can take its address but not
// read its points: the drive refers to the table.
constexpr NeedleDrive drive = needle_drive(kVerticalSpeedToken, limit_75, table, kPointerRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kVsiFace,                {0, 0},                            {self, nullptr,        kFlagsFace}),
    icon_2bc(kVsiFaceLit,                     {0, 0},                            {self, nullptr,        kFlagsOverLit}, kOneState),
    twin(needle_2bc(kLongPointer,             kVsiPivot, kLongPointerPivot,      {self, fail_20_0_19_1, kFlagsOver80},  drive), kLongPointerLit),
};
// The header takes the address of this pointer, so it must be a variable that lasts as long as the
// header.
constinit ElementHead* root = chain.root();

// One parent area with the help id and no child, so nothing here handles a press. A child would go
// before kAreaEndParent.
constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("VSI", &root, kNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace vsi

namespace gyro {

inline constexpr uint32_t kNominalWidth = kGyroNominalWidth;
inline constexpr uint32_t kHelpId = 0xab34;

// Unlike the other two gauges, the reading is passed on with no limit.
double GAUGE_CALL heading(ElementHead* element) { return needle_value(element); }

extern GaugeHeader2bc header;

constinit FailureRecord fail_20_0_12_1[] = {{20, 0, 0}, {12, 1, 0}, kFailureEnd};
constinit CalibrationTable<6> table = calibration(kGyroTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive = needle_drive(kHeadingToken, heading, table, kPointerRotationLimit_deg);

// clang-format off
constinit Chain chain{
    static_image_2bc(kGyroFace,               {0, 0},                            {self, nullptr,        kFlagsFace}),
    icon_2bc(kGyroFaceLit,                    {0, 0},                            {self, nullptr,        kFlagsOverLit}, kOneState),
    twin(needle_2bc(kLongPointer,             kGyroPivot, kLongPointerPivot,     {self, fail_20_0_12_1, kFlagsOver80},  drive), kLongPointerLit),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Gyro", &root, kNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace gyro

namespace turn_coordinator {

inline constexpr uint32_t kNominalWidth = kTurnNominalWidth;
inline constexpr uint32_t kHelpId = 0xab71;
// Stands where the other two drives pass 360.
inline constexpr int kRotationLimit_deg = 0;

double GAUGE_CALL limit_1100(ElementHead* element) {
    return limit(needle_value(element), -kTurnLimit, kTurnLimit);
}

extern GaugeHeader2bc header;

// Both pointer rows take this list, so the unlit and luminous pointers answer to the same
// failures.
constinit FailureRecord fail_20_0_18_1[] = {{20, 0, 0}, {18, 1, 0}, kFailureEnd};
constinit CalibrationTable<5> table = calibration(kTurnTable);

constexpr GaugeHeader* self = &header.header;
constexpr NeedleDrive drive = needle_drive(kTurnRateToken, limit_1100, table, kRotationLimit_deg);
// One ball reading drives both axes, each by its own scale, with no limiting callback between.
constexpr SliderDrive ball_drive = {{kBallToken, kBallScaleX_px}, {kBallToken, kBallScaleY_px}};

// The luminous pointer lacks the unlit one's bit 0x80, so the two are rows of their own.
// clang-format off
constinit Chain chain{
    static_image_2bc(kTurnFace,               {0, 0},                            {self, nullptr,        kFlagsFace}),
    icon_2bc(kTurnFaceLit,                    {0, 0},                            {self, nullptr,        kFlagsOverLit}, kOneState),
    needle_2bc(kTurnPointer,                  kTurnPivot, kTurnPointerPivot,     {self, fail_20_0_18_1, kFlagsOver80},  drive),
    needle_2bc(kTurnPointerLit,               kTurnPivot, kTurnPointerPivot,     {self, fail_20_0_18_1, kFlagsOverLit}, drive),
    slider_2bc(kBall,                         kBallAt,                           {self, nullptr,        kFlagsOver80},  ball_drive),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Turn_Coordinator", &root, kNominalWidth, mouse_areas, lit_rule_callback<kLitRule>);

} // namespace turn_coordinator

} // namespace panel
