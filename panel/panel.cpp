// HxVarn panel module: the list of its gauges, which alone fills Linkage, and its module routines.
#include "framework/descriptor.h"
#include "panel/gauge.h"

// Every gauge of the module in Linkage order, by the namespace that defines its header.
// clang-format off
#define HXVARN_GAUGES(gauge)   \
    gauge(attitude)            \
    gauge(airspeed)            \
    gauge(altimeter)           \
    gauge(roll_dive)           \
    gauge(vsi)                 \
    gauge(gyro)                \
    gauge(deice)               \
    gauge(emer_fuel)           \
    gauge(hydraulic_indicator) \
    gauge(annunciators)        \
    gauge(fire_control)        \
    gauge(inv_lights)          \
    gauge(gear_lights)         \
    gauge(turn_coordinator)    \
    gauge(mach_indicator)      \
    gauge(fuel_flow)           \
    gauge(fuel_qty)            \
    gauge(egt)                 \
    gauge(rpm)                 \
    gauge(oil_press)           \
    gauge(oil_temp)            \
    gauge(gear_handle)         \
    gauge(voltmeter)           \
    gauge(ammeter)             \
    gauge(power_switches)      \
    gauge(start_switches)      \
    gauge(panel_control)       \
    gauge(lower_pnl_ctl)       \
    gauge(fuel_pump_switch)    \
    gauge(master_caution)      \
    gauge(throttle)            \
    gauge(control_surfaces)    \
    gauge(cfp)                 \
    gauge(switchbank)
// clang-format on

#define HXVARN_DECLARE(name)                                                                                 \
    namespace panel::name {                                                                                  \
    extern gauge::GaugeHeader2bc header;                                                                     \
    }
// Expands one gauge list three times: to declare the headers, to count them and to fill Linkage
// with their addresses. Since all three come from the same list, the count and the table cannot
// drift apart. The shared lifecycle routines are instantiated at the end with an accessor that
// finds the first gauge's root through Linkage. Opening and closing the module do no work.
HXVARN_GAUGES(HXVARN_DECLARE)
#undef HXVARN_DECLARE

namespace panel {

#define HXVARN_COUNT(name) +1
// Each list entry expands to +1, so the initializer reads 0 +1 +1 and so on, and comes to 34 for
// this list.
inline constexpr int kGaugeCount = 0 HXVARN_GAUGES(HXVARN_COUNT);
#undef HXVARN_COUNT

void GAUGE_CALL module_open() {}
void GAUGE_CALL module_close() {}

} // namespace panel

#define HXVARN_HEADER(name) &panel::name::header.header,
// Each entry brings its own trailing comma, so the null pointer can follow directly as the element
// after the last header.
GAUGE_LINKAGE(panel::kGaugeCount) = {
    gauge::kDescriptorSignature,
    panel::module_open,
    panel::module_close,
    {0, 0, 0},
    {HXVARN_GAUGES(HXVARN_HEADER) nullptr},
};
#undef HXVARN_HEADER

namespace panel {

// It goes through Linkage instead of naming a gauge, so reordering the list needs no edit here.
ElementHead* first_gauge_root() { return gauge::first_gauge_root<Linkage>(); }

} // namespace panel

// The explicit instantiation emits the template's members in this translation unit; the accessor
// must be declared before it, being the template argument.
template struct gauge::SharedLifecycle2bc<panel::first_gauge_root>;
