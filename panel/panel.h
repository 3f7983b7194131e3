// The HxVarn panel module: its gauge list, in Linkage order, and the header every gauge uses.
#pragma once
#include "framework/descriptor.h"
#include "framework/lifecycle_2bc.h"
#include "panel/mechanisms.h"

namespace panel {

// The gauges, in the order Linkage lists them.
namespace attitude {
extern gauge::GaugeHeader2bc header;
}
namespace roll_dive {
extern gauge::GaugeHeader2bc header;
}

inline constexpr int kGaugeCount = 2;

} // namespace panel

extern "C" GAUGE_EXPORT gauge::ModuleDescriptor<panel::kGaugeCount> Linkage;

namespace panel {

using Lifecycle = gauge::SharedLifecycle2bc<Linkage>;

// A panel gauge's header: the shared routines, its mouse list and its gauge callback.
constexpr gauge::GaugeHeader2bc panel_header(const char* name, ElementHead** root, uint32_t nominal_width,
                                             gauge::MouseArea* mouse_areas, gauge::GaugeCallback callback) {
    return gauge::header_2bc<Lifecycle>(name, root, nominal_width, mouse_areas, callback);
}

} // namespace panel
