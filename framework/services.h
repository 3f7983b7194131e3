// The host's panel services as modules call them: by table offset, through ImportTable at call time.
#pragma once
#include "framework/records.h"

namespace gauge {

#pragma pack(push, 4)

// The host fixes this layout, so members may not be reordered, removed or inserted. Each slot is
// four bytes, which holds for the function pointers only in a 32-bit build.
struct PanelServices {
    // 24 slots of 4 bytes fill 0x00 to 0x5f, which puts the next member at 0x60.
    uint32_t other_0[24];
    uint32_t(GAUGE_CALL* query_elements)(ElementHead* root);
    void(GAUGE_CALL* install_elements)(ElementHead* root, uint32_t parameter);
    void(GAUGE_CALL* initialize_elements)(ElementHead* root);
    void(GAUGE_CALL* update_elements)(ElementHead* root);
    void(GAUGE_CALL* generate_elements)(ElementHead* root, uint32_t parameter);
    void(GAUGE_CALL* draw_elements)(ElementHead* root);
    // Holds the slot at 0x78 so that release_elements lands on 0x7c.
    uint32_t other_78;
    void(GAUGE_CALL* release_elements)(ElementHead* root);
    void(GAUGE_CALL* prepare_mouse_areas)(MouseArea* areas, GaugeHeader* header, int32_t* size);
    void(GAUGE_CALL* register_mouse_areas)(MouseArea* areas, GaugeHeader* header);
    void(GAUGE_CALL* withdraw_mouse_areas)(MouseArea* areas, GaugeHeader* header);
    uint32_t other_8c;
    void(GAUGE_CALL* raise_key_event)(uint32_t event_id, uint32_t value);
    uint32_t other_94;
    void(GAUGE_CALL* bind_variable)(HostVariable* variable);
    uint32_t other_9c;
    void(GAUGE_CALL* refresh_variable)(HostVariable* variable);
};
static_assert(offsetof(PanelServices, query_elements) == 0x60);
// With 8-byte pointers this offset would be 0x68, so a 64-bit build stops here instead of calling
// through the wrong slots.
static_assert(offsetof(PanelServices, install_elements) == 0x64);
static_assert(offsetof(PanelServices, initialize_elements) == 0x68);
static_assert(offsetof(PanelServices, update_elements) == 0x6c);
static_assert(offsetof(PanelServices, generate_elements) == 0x70);
static_assert(offsetof(PanelServices, draw_elements) == 0x74);
static_assert(offsetof(PanelServices, release_elements) == 0x7c);
static_assert(offsetof(PanelServices, prepare_mouse_areas) == 0x80);
static_assert(offsetof(PanelServices, register_mouse_areas) == 0x84);
static_assert(offsetof(PanelServices, withdraw_mouse_areas) == 0x88);
static_assert(offsetof(PanelServices, raise_key_event) == 0x90);
static_assert(offsetof(PanelServices, bind_variable) == 0x98);
static_assert(offsetof(PanelServices, refresh_variable) == 0xa0);

#pragma pack(pop)

} // namespace gauge

// C linkage keeps the exported name free of C++ decoration. This only declares the table; one
// source file has to define it.
extern "C" GAUGE_EXPORT gauge::HostImportTable ImportTable;

namespace gauge {

// Read at every call: the host may write the table's address at any time before it calls us.
inline PanelServices* services() {
    // The volatile applies to the pointer, not to the table behind it, so the compiler may not
    // reuse an address loaded earlier. The result is not checked for null.
    return *static_cast<PanelServices* volatile*>(&ImportTable.services);
}

} // namespace gauge
