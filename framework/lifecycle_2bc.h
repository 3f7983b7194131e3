// The one set of lifecycle routines that every version 0x2bc header of a module names.
#pragma once
#include "framework/services.h"

namespace gauge {

// The routines carry no gauge argument, so each forwards the root of the first gauge the
// descriptor lists, read through its header when called. The gauges do their own work in their
// gauge callbacks and value callbacks; the host reaches their mouse lists through the headers.
template <auto& Descriptor> struct SharedLifecycle2bc {
    static ElementHead* root() { return *Descriptor.gauges[0]->root; }

    static uint32_t GAUGE_CALL query() { return services()->query_elements(root()); }
    static void GAUGE_CALL install(uint32_t parameter) { services()->install_elements(root(), parameter); }
    static void GAUGE_CALL initialize() { services()->initialize_elements(root()); }
    static void GAUGE_CALL update() { services()->update_elements(root()); }
    static void GAUGE_CALL generate(uint32_t parameter) { services()->generate_elements(root(), parameter); }
    static void GAUGE_CALL draw() { services()->draw_elements(root()); }
    static void GAUGE_CALL kill() { services()->release_elements(root()); }
};

} // namespace gauge
