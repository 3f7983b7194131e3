// HxVarn caution group: the "Master_caution" lights and the "Annunciators" lamps.
#include "panel/caution_table.h"
#include "panel/engine_table.h"
#include "panel/gauge.h"

using namespace gauge;

namespace panel {

namespace {

inline constexpr uint32_t kAmmunitionToken = 357;

} // namespace

namespace master_caution {

inline constexpr uint32_t kHelpId = 0xab4c;
inline constexpr uint32_t kCaution = 1;
inline constexpr uint32_t kWarning = 2;

// With power on a light burns while its condition is 0 and goes out once the condition is exactly
// 1.0; without power it is dark. Values in between leave it as the last update did.
void follow_condition(ElementHead* root, uint32_t light, const HostVariable& condition) {
    if (MasterPowerVar.value == 0.0 || holds_one(condition))
        hide_element(root, light);
    else if (powered() && condition.value == 0.0)
        show_element(root, light);
}

// WARNING while the engine is not running, CAUTION while the generator is off.
void GAUGE_CALL callback(GaugeHeader* header, uint32_t service_id, uint32_t) {
    if (service_id != ServiceUpdate)
        return;
    refresh(MasterPowerVar);
    refresh(EngineRunningVar);
    refresh(GeneratorVar);
    ElementHead* root = *header->root;
    follow_condition(root, kWarning, EngineRunningVar);
    follow_condition(root, kCaution, GeneratorVar);
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;

// clang-format off
constinit Chain chain{
    static_image_2bc(kMasterCautionFace, {0, 0},          {self, nullptr,   kFlagsFace}),
    icon_2bc(kCautionLight,              kCautionLightAt, {self, fail_20_3, kFlagsOverLit}, kOneState),
    icon_2bc(kWarningLight,              kWarningLightAt, {self, fail_20_3, kFlagsOverLit}, kOneState),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    area_parent(0, 0, 0, 0, kHelpId),
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Master_caution", &root, kMasterCautionNominalWidth, mouse_areas, callback);

} // namespace master_caution

namespace annunciators {

inline constexpr double kLit = 1.0;
inline constexpr double kDark = 0.0;

// Each lamp follows its own variable whether or not the panel has power; -0.0 counts as 0.
double GAUGE_CALL lit_when_zero(ElementHead* element) { return icon_value(element) == 0.0 ? kLit : kDark; }

double GAUGE_CALL lit_below_25(ElementHead* element) {
    return icon_value(element) < kFuelFlowLampBelow_pph ? kLit : kDark;
}

double GAUGE_CALL lit_below_100(ElementHead* element) {
    return icon_value(element) < kAmmunitionLampBelow ? kLit : kDark;
}

extern GaugeHeader2bc header;

constexpr GaugeHeader* self = &header.header;
constexpr IconDrive engine_out = {kLampStates, kEngineRunningToken, lit_when_zero};
constexpr IconDrive fuel_flow_low = {kLampStates, kFuelFlowToken, lit_below_25};
constexpr IconDrive ammunition_low = {kLampStates, kAmmunitionToken, lit_below_100};

// clang-format off
constinit Chain chain{
    static_image_2bc(kAnnunciatorsFace, {0, 0},            {self, nullptr,   kFlagsFace}),
    icon_2bc(kLampDark,                 kEngineOutLampAt,  {self, fail_20_3, kFlagsOverLit}, engine_out),
    icon_2bc(kLampDark,                 kFuelFlowLampAt,   {self, fail_20_3, kFlagsOverLit}, fuel_flow_low),
    icon_2bc(kLampDark,                 kAmmunitionLampAt, {self, fail_20_3, kFlagsOverLit}, ammunition_low),
};
constinit ElementHead* root = chain.root();

constinit MouseArea mouse_areas[] = {
    kAreaWholeGauge,
    kAreaEndParent,
    kAreaEnd,
};
// clang-format on

constinit GaugeHeader2bc header =
    panel_header("Annunciators", &root, kAnnunciatorsNominalWidth, mouse_areas, ignore_services);

} // namespace annunciators

} // namespace panel
