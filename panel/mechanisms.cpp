// The panel's shared mechanisms: module variables, chain lookup, show and hide, power and lit rule.
#include "panel/mechanisms.h"

#include <bit>

#include "framework/services.h"

namespace panel {

using gauge::kDrawHidden;
using gauge::kDrawLuminous;
using gauge::variable;

inline constexpr uint64_t kOneBits = 0x3ff0000000000000ull;

constinit HostVariable MasterPowerVar = variable(kMasterPowerToken);
constinit HostVariable GeneratorVar = variable(kGeneratorToken);
constinit HostVariable PanelLightsVar = variable(kPanelLightsToken);
constinit HostVariable AttitudeLightVar = variable(kAttitudeLightToken);
constinit HostVariable EngineRunningVar = variable(kEngineRunningToken);
constinit int32_t FuelPumpOn = 1;

ElementHead* find_chain_element(ElementHead* root, uint32_t n) {
    ElementHead* element = root;
    for (uint32_t i = 0; element && i < n; ++i)
        element = element->children ? element->children[0] : nullptr;
    return element;
}

void set_draw_flags(ElementHead* root, uint32_t n, uint32_t mask) {
    if (ElementHead* element = find_chain_element(root, n))
        element->draw_flags |= mask;
}

void clear_draw_flags(ElementHead* root, uint32_t n, uint32_t mask) {
    if (ElementHead* element = find_chain_element(root, n))
        element->draw_flags &= ~mask;
}

void hide_element(ElementHead* root, uint32_t n) { set_draw_flags(root, n, kDrawHidden); }
void show_element(ElementHead* root, uint32_t n) { clear_draw_flags(root, n, kDrawHidden); }

bool holds_one(const HostVariable& variable) { return std::bit_cast<uint64_t>(variable.value) == kOneBits; }

bool powered() { return holds_one(MasterPowerVar); }

bool lit(const LitRule& rule) {
    return powered() && holds_one(PanelLightsVar) && (!rule.also_required || holds_one(*rule.also_required));
}

// From the luminous bit to the hidden bit: a toggled element is hidden where its luminous bit
// differs from the lit state.
inline constexpr uint32_t kLuminousToHidden = kDrawHidden / kDrawLuminous;
static_assert(kLuminousToHidden * kDrawLuminous == kDrawHidden);

// One walk down the chain: the toggled indices ascend, so each element is reached from the last.
void apply_lit_rule(GaugeHeader* header, const LitRule& rule) {
    const uint32_t lit_bit = lit(rule) ? kDrawLuminous : 0;
    ElementHead* element = *header->root;
    uint32_t at = 0;
    for (const uint32_t *n = rule.toggled, *end = rule.toggled + rule.count; n != end; ++n) {
        for (; element && at < *n; ++at)
            element = element->children ? element->children[0] : nullptr;
        if (!element)
            return;
        const uint32_t flags = element->draw_flags;
        element->draw_flags = (flags & ~kDrawHidden) | ((flags ^ lit_bit) & kDrawLuminous) * kLuminousToHidden;
    }
}

double GAUGE_CALL constant_one(ElementHead*) { return 1.0; }

void GAUGE_CALL ignore_services(GaugeHeader*, uint32_t, uint32_t) {}

} // namespace panel
