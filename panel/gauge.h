// What every HxVarn gauge's records need: the builders, the shared routines and mechanisms.
#pragma once
#include "framework/elements_2bc.h"
#include "framework/lifecycle_2bc.h"
#include "panel/mechanisms.h"

namespace panel {

// The root of the module's first gauge, which the shared routines forward (defined with Linkage).
ElementHead* first_gauge_root();

using Lifecycle = gauge::SharedLifecycle2bc<first_gauge_root>;

} // namespace panel

// Made once, beside Linkage, where the routines read the root inline.
extern template struct gauge::SharedLifecycle2bc<panel::first_gauge_root>;

namespace panel {

// A panel gauge's header: the shared routines, its mouse list and its gauge callback.
constexpr gauge::GaugeHeader2bc panel_header(const char* name, ElementHead** root, uint32_t nominal_width,
                                             gauge::MouseArea* mouse_areas, gauge::GaugeCallback callback) {
    return gauge::header_2bc<Lifecycle>(name, root, nominal_width, mouse_areas, callback);
}

} // namespace panel
