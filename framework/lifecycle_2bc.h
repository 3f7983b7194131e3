// The one set of lifecycle routines that every version 0x2bc header of a module names.
#pragma once
#include "framework/services.h"

namespace gauge {

// The routines carry no gauge argument, so each forwards the root that `Root` reads when called:
// in the panel module, the root of the first gauge the descriptor lists. The gauges do their own
// work in their gauge callbacks and value callbacks; the host reaches their mouse lists through
// the headers.
template <ElementHead* (*Root)()> struct SharedLifecycle2bc {
    static uint32_t GAUGE_CALL query() { return services()->query_elements(Root()); }
    static void GAUGE_CALL install(uint32_t parameter) { services()->install_elements(Root(), parameter); }
    static void GAUGE_CALL initialize() { services()->initialize_elements(Root()); }
    static void GAUGE_CALL update() { services()->update_elements(Root()); }
    static void GAUGE_CALL generate(uint32_t parameter) { services()->generate_elements(Root(), parameter); }
    static void GAUGE_CALL draw() { services()->draw_elements(Root()); }
    static void GAUGE_CALL kill() { services()->release_elements(Root()); }
};

// The root of the first gauge a descriptor lists, read through its header.
template <auto& Descriptor> ElementHead* first_gauge_root() { return *Descriptor.gauges[0]->root; }

} // namespace gauge
