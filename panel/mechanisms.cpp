// The panel's shared mechanisms: module variables, chain lookup, show and hide, power and lit rule.
#include "panel/mechanisms.h"

#include "framework/services.h"

namespace panel {

using gauge::kDrawHidden;
using gauge::variable;

// Each list is one record followed by kFailureEnd, hence the size of two; a further record needs a
// larger array here and in the header's extern declaration.
constinit gauge::FailureRecord fail_20_0[2] = {{20, 0, 0}, gauge::kFailureEnd};
constinit gauge::FailureRecord fail_20_1[2] = {{20, 1, 0}, gauge::kFailureEnd};
constinit gauge::FailureRecord fail_20_2[2] = {{20, 2, 0}, gauge::kFailureEnd};
constinit gauge::FailureRecord fail_20_3[2] = {{20, 3, 0}, gauge::kFailureEnd};

// constinit fixes the starting state at compile time, so no other file's static initialiser can
// run before these are set up.
constinit HostVariable MasterPowerVar = variable(kMasterPowerToken);
constinit HostVariable GeneratorVar = variable(kGeneratorToken);
constinit HostVariable PanelLightsVar = variable(kPanelLightsToken);
constinit HostVariable AttitudeLightVar = variable(kAttitudeLightToken);
constinit HostVariable EngineRunningVar = variable(kEngineRunningToken);
constinit int32_t FuelPumpOn = 1;

// The walk follows only children[0], so siblings are never reached; n = 0 gives back root itself,
// and a null root gives null.
ElementHead* find_chain_element(ElementHead* root, uint32_t n) { return down_chain(root, n); }

void set_draw_flags(ElementHead* root, uint32_t n, uint32_t mask) {
    if (ElementHead* element = find_chain_element(root, n))
        element->draw_flags |= mask;
}

// Flags 0x7 with mask 0x4 become 0x3.
void clear_draw_flags(ElementHead* root, uint32_t n, uint32_t mask) {
    if (ElementHead* element = find_chain_element(root, n))
        element->draw_flags &= ~mask;
}

// On an element that a LitRule toggles, this lasts only until the next apply_lit_rule, which
// rewrites the hidden bit.
void hide_element(ElementHead* root, uint32_t n) { set_draw_flags(root, n, kDrawHidden); }
void show_element(ElementHead* root, uint32_t n) { clear_draw_flags(root, n, kDrawHidden); }

double GAUGE_CALL constant_one(ElementHead*) { return 1.0; }

void GAUGE_CALL ignore_services(GaugeHeader*, uint32_t, uint32_t) {}

} // namespace panel
