// What the gauges of the HxVarn panel share: module variables, chain operations, power and lit rule.
#pragma once
#include <bit>

#include "framework/elements_2bc.h"
#include "framework/services.h"

namespace panel {

using gauge::ElementHead;
using gauge::GaugeHeader;
using gauge::HostVariable;

// Draw flags of the panel's records: 0x1 on faces, 0x3 on what is drawn over them, 0x4 the
// luminous twin; bit 0x80 is on most needles, sliders and some icons and sprites, for the host.
inline constexpr uint32_t kFlagsFace = 0x1;
inline constexpr uint32_t kFlagsOver = 0x3;
inline constexpr uint32_t kFlagsOverLit = kFlagsOver | gauge::kDrawLuminous;
inline constexpr uint32_t kFlagsOver80 = kFlagsOver | 0x80;
inline constexpr uint32_t kFlagsOverLit80 = kFlagsOverLit | 0x80;

// The tokens of the module-level variables, which some gauges also show through their own.
inline constexpr uint32_t kMasterPowerToken = 364;
inline constexpr uint32_t kGeneratorToken = 565;
inline constexpr uint32_t kPanelLightsToken = 10;
inline constexpr uint32_t kAttitudeLightToken = 773;
inline constexpr uint32_t kEngineRunningToken = 131;

// Module-level variables, declared once and shared by every gauge. The HostVariables are only
// ever refreshed, never bound; a refresh by any gauge is what every gauge reads afterwards.
extern HostVariable MasterPowerVar;
extern HostVariable GeneratorVar;
extern HostVariable PanelLightsVar;
extern HostVariable AttitudeLightVar;
extern HostVariable EngineRunningVar;
extern HostVariable TickVar; // the host's tick counter, declared with the fire control panel
extern int32_t FuelPumpOn;

// The failure lists the gauges share: system 20 with the action the gauge takes when it fails.
extern gauge::FailureRecord fail_20_0[2];
extern gauge::FailureRecord fail_20_1[2];
extern gauge::FailureRecord fail_20_2[2];
extern gauge::FailureRecord fail_20_3[2];

inline void refresh(HostVariable& variable) { gauge::services()->refresh_variable(&variable); }

// The element at chain index n (the root is 0), or null when the chain ends before it.
ElementHead* find_chain_element(ElementHead* root, uint32_t n);
// OR the mask into, or clear it from, element n's draw flags; nothing when there is no element n.
void set_draw_flags(ElementHead* root, uint32_t n, uint32_t mask);
void clear_draw_flags(ElementHead* root, uint32_t n, uint32_t mask);
void hide_element(ElementHead* root, uint32_t n);
void show_element(ElementHead* root, uint32_t n);

// Exactly 1.0, as the 64-bit pattern: a value that merely rounds to 1 is not.
inline constexpr uint64_t kOneBits = 0x3ff0000000000000ull;
inline bool holds_one(const HostVariable& variable) {
    return std::bit_cast<uint64_t>(variable.value) == kOneBits;
}
// The power test of mouse functions and the lit rule: MasterPowerVar exactly 1.0.
inline bool powered() { return holds_one(MasterPowerVar); }

// The chain indices a gauge's lit rule toggles; each element's luminous bit says which way.
// `also_required` is a third condition besides power and panel lights (Attitude's own light).
struct LitRule {
    const uint32_t* toggled;
    uint32_t count;
    HostVariable* also_required;
};

// Sound files the mouse functions play, relative to the host.
inline constexpr const char* kClickSound = "sound\\Hxclick2.wav";
inline constexpr const char* kFireTestSound = "sound\\caover.wav";
inline constexpr const char* kIgnitionSound = "sound\\HxturbIG.WAV";
inline constexpr const char* kBuzzerSound = "sound\\Hxbuzz.wav";

// Plays a sound file asynchronously, by its name; the result is not looked at.
void play_sound(const char* path);

// A switch that the module keeps and that works only with power: with power a click sends the
// switch's toggle event (none for 0), plays the click and turns the switch over; without, nothing.
void powered_toggle(int32_t& switch_on, uint32_t event_id);

// TickVar as last refreshed, truncated toward zero; and that many ticks ahead of it, truncated.
int32_t current_tick();
int32_t tick_after(double ticks);

// Never defined: a lit rule whose indices do not ascend calls it and so fails to compile.
void toggled_indices_must_ascend();

// The toggled indices are listed in ascending chain order, so the rule walks the chain once.
template <size_t N>
consteval LitRule lit_rule(const uint32_t (&toggled)[N], HostVariable* also_required = nullptr) {
    for (size_t i = 1; i < N; ++i)
        if (toggled[i] <= toggled[i - 1])
            toggled_indices_must_ascend();
    return LitRule{toggled, static_cast<uint32_t>(N), also_required};
}

// Whether the rule's conditions hold, from the values the last refreshes left.
inline bool lit(const LitRule& rule) {
    return powered() && holds_one(PanelLightsVar) && (!rule.also_required || holds_one(*rule.also_required));
}

// `steps` elements on down the chain from `element` (a chain index `steps` higher), or null where
// the chain ends before: find_chain_element from an element already found.
inline ElementHead* down_chain(ElementHead* element, uint32_t steps) {
    for (uint32_t i = 0; element && i < steps; ++i)
        element = element->children ? element->children[0] : nullptr;
    return element;
}

// From the luminous bit to the hidden bit: a toggled element is hidden where its luminous bit
// differs from the lit state.
inline constexpr uint32_t kLuminousToHidden = gauge::kDrawHidden / gauge::kDrawLuminous;
static_assert(kLuminousToHidden * gauge::kDrawLuminous == gauge::kDrawHidden);

// Shows a toggled element whose luminous bit is `lit_bit` and hides it otherwise, whatever its
// hidden bit held; its other draw flags stay as they are.
inline void show_if_lit_bit(ElementHead* element, uint32_t lit_bit) {
    const uint32_t flags = element->draw_flags;
    element->draw_flags =
        (flags & ~gauge::kDrawHidden) | ((flags ^ lit_bit) & gauge::kDrawLuminous) * kLuminousToHidden;
}

// Toggled elements I on of the rule, the walk standing on `element` at chain index `at`: each is
// reached from the one before, in one walk down the chain, and the walk stops where it ends. The
// rule's indices are constants, so each gauge's walk is laid out in its callback step by step.
template <const LitRule& Rule, uint32_t I = 0>
[[gnu::always_inline]] inline void show_lit_set(ElementHead* element, uint32_t at, uint32_t lit_bit) {
    if constexpr (I < Rule.count) {
        element = down_chain(element, Rule.toggled[I] - at);
        if (!element)
            return;
        show_if_lit_bit(element, lit_bit);
        show_lit_set<Rule, I + 1>(element, Rule.toggled[I], lit_bit);
    }
}

// Lit: shows the luminous toggled elements and hides the others; unlit: the reverse. Every call
// sets each toggled element's hidden bit, whatever it held before: which twin is visible lives
// in the draw flags alone, and the host, a tool or another instance may have changed them since.
template <const LitRule& Rule> [[gnu::always_inline]] inline void apply_lit_rule(GaugeHeader* header) {
    show_lit_set<Rule>(*header->root, 0, lit(Rule) ? gauge::kDrawLuminous : 0);
}

// Refreshes the rule's conditions: MasterPowerVar, PanelLightsVar and its own, in that order.
inline void refresh_conditions(const LitRule& rule) {
    refresh(MasterPowerVar);
    refresh(PanelLightsVar);
    if (rule.also_required)
        refresh(*rule.also_required);
}

// The ServiceUpdate work of an instrument that only follows its lit rule: refresh its conditions,
// then apply the rule.
template <const LitRule& Rule> [[gnu::always_inline]] inline void follow_lit_rule(GaugeHeader* header) {
    refresh_conditions(Rule);
    apply_lit_rule<Rule>(header);
}

// The value callback of a strip axis that does not move (its range is 0 to 0): 1.0 whatever the
// element holds.
double GAUGE_CALL constant_one(ElementHead* element);

// The whole gauge callback of such an instrument; every other service id changes nothing.
template <const LitRule& Rule>
void GAUGE_CALL lit_rule_callback(GaugeHeader* header, uint32_t service_id, uint32_t) {
    if (service_id == gauge::ServiceUpdate)
        follow_lit_rule<Rule>(header);
}

// The gauge callback of a gauge with no work of its own: nothing for any service id.
void GAUGE_CALL ignore_services(GaugeHeader* header, uint32_t service_id, uint32_t value);

} // namespace panel
