// The seven lifecycle routines of a version 0x262 gauge, written once and bound to each gauge.
#pragma once
#include "framework/services.h"

namespace gauge {

// What a version 0x262 gauge's routines work on. `variables` lists the module-level
// HostVariables in declaration order (null-terminated, or null for none); `compute` is the
// module's own work after they are refreshed (or null); `refresh_order` lists the same
// variables in the order update refreshes them, where that differs from declaration order.
struct Binding262 {
    GaugeHeader* header;
    ElementHead** root;
    MouseArea* mouse_areas;
    HostVariable* const* variables;
    void (*compute)();
    HostVariable* const* refresh_order = nullptr;
};

// Whether a binding names a list or routine. A call, since testing a known address directly
// draws a warning that it is never null.
template <typename T>
constexpr bool given(T* p) {
    return p != nullptr;
}

template <const Binding262& B>
struct Lifecycle262 {
    static HostVariable* const* refreshed() { return given(B.refresh_order) ? B.refresh_order : B.variables; }

    static uint32_t GAUGE_CALL query() { return services()->query_elements(*B.root); }

    static void GAUGE_CALL install(uint32_t parameter) {
        ElementHead* root = *B.root;
        services()->install_elements(root, parameter);
        for (HostVariable* const* v = B.variables; v && *v; ++v)
            services()->bind_variable(*v);
        // The outermost mouse area takes the size of the background the host just made.
        HostImage* image = reinterpret_cast<StaticImage262*>(root)->image;
        services()->prepare_mouse_areas(B.mouse_areas, B.header, &image->width);
        services()->register_mouse_areas(B.mouse_areas, B.header);
    }

    static void GAUGE_CALL initialize() { services()->initialize_elements(*B.root); }

    static void GAUGE_CALL update() {
        for (HostVariable* const* v = refreshed(); v && *v; ++v)
            services()->refresh_variable(*v);
        if (given(B.compute))
            B.compute();
        services()->update_elements(*B.root);
    }

    static void GAUGE_CALL generate(uint32_t parameter) {
        services()->generate_elements(*B.root, parameter);
    }

    static void GAUGE_CALL draw() { services()->draw_elements(*B.root); }

    static void GAUGE_CALL kill() {
        services()->withdraw_mouse_areas(B.mouse_areas, B.header);
        services()->release_elements(*B.root);
    }
};

template <const Binding262& B>
constexpr GaugeHeader header_262(const char* name, uint32_t nominal_width) {
    using L = Lifecycle262<B>;
    return GaugeHeader{
        .version = kHeaderVersion262,
        .name = name,
        .root = B.root,
        .query = L::query,
        .install = L::install,
        .initialize = L::initialize,
        .update = L::update,
        .generate = L::generate,
        .draw = L::draw,
        .kill = L::kill,
        .zero_40 = 0,
        .nominal_width = nominal_width,
        .zero_48 = {},
        .mouse_areas = nullptr,
        .callback = nullptr,
    };
}

// module_open and module_close of the single-instrument modules: one empty routine.
void GAUGE_CALL module_noop();

} // namespace gauge
