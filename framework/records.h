// The gauge records exchanged with the host: packed to 4 bytes, 32-bit pointers, little-endian.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "framework/abi.h"

namespace gauge {

#pragma pack(push, 4)

// Fixes, byte by byte, the memory layouts that a gauge module and its host both read. A module
// descriptor lists gauge headers, each header leads through its root to an element tree, and
// elements carry the variables, callbacks and tables that drive them. The number in a host_ or
// zero_ field's name is its byte offset, and the static_asserts pin the sizes and offsets that the
// pointers, casts and callbacks rely on. A field added, widened or moved shifts everything behind
// it, so the asserts must stay in step with the structs.
struct GaugeHeader;
struct HostVariable;
struct ElementHead;

using VariableCallback = double(GAUGE_CALL*)(HostVariable* variable);
using ElementCallback = double(GAUGE_CALL*)(ElementHead* element);
using MouseFunction = uint32_t(GAUGE_CALL*)(int32_t* point, uint32_t mouse_flags);

// The head stores this as a plain uint32_t. One kind covers both record versions (StaticImage is
// 80 bytes in one, 96 in the other), so the kind alone doesn't tell a record's size.
enum ElementKind : uint32_t {
    StaticImage = 0,
    Needle = 1,
    Slider = 3,
    Icon = 4,
    MovingImage = 5,
    Sprite = 6,
};

inline constexpr uint32_t kDrawLuminous = 0x4;
inline constexpr uint32_t kDrawHidden = 0x40000000;

struct HostVariable {
    uint32_t token;
    uint8_t host_4[8];
    // Sits at 4 + 8 = 12, which natural 8-byte alignment would push to 16; the 4-byte packing
    // keeps it here and the record at 28 bytes.
    double value;
    uint8_t host_20[8];
};
static_assert(sizeof(HostVariable) == 28);
static_assert(offsetof(HostVariable, token) == 0);
static_assert(offsetof(HostVariable, value) == 12);

// Failure lists have no count; kFailureEnd, an entry of three zeros, closes them.
struct FailureRecord {
    uint32_t key;
    uint32_t action;
    uint32_t zero;
};
static_assert(sizeof(FailureRecord) == 12);

struct CalibrationEntry {
    int32_t x;
    int32_t y;
    double value;
    uint8_t host_16[8];
};
static_assert(sizeof(CalibrationEntry) == 24);
static_assert(offsetof(CalibrationEntry, value) == 8);

// First member of each element record, directly or through a nested struct. element_record casts a
// head pointer straight to the whole record, so nothing may be placed ahead of it.
struct ElementHead {
    uint32_t kind;
    uint32_t bitmap;
    int32_t x;
    int32_t y;
    uint8_t host_16[8];
    // Meaning depends on the kind: the builders put a needle's pivot or a sprite's centre here,
    // and (0, 0) for the other kinds.
    int32_t offset_x;
    int32_t offset_y;
    GaugeHeader* gauge;
    uint8_t host_36[4];
    // Points at the first entry of a null-ended list. A leaf has two forms, a null pointer here or
    // a list whose first entry is null; Chain picks between them by the root's record type.
    ElementHead** children;
    FailureRecord* failures;
    uint32_t draw_flags;
    uint8_t host_52[8];
};
static_assert(sizeof(ElementHead) == 60);
static_assert(offsetof(ElementHead, bitmap) == 4);
static_assert(offsetof(ElementHead, x) == 8);
static_assert(offsetof(ElementHead, y) == 12);
static_assert(offsetof(ElementHead, offset_x) == 24);
static_assert(offsetof(ElementHead, offset_y) == 28);
static_assert(offsetof(ElementHead, gauge) == 32);
static_assert(offsetof(ElementHead, children) == 40);
static_assert(offsetof(ElementHead, failures) == 44);
static_assert(offsetof(ElementHead, draw_flags) == 48);

struct HostImage;

// Lifecycle262::install casts the gauge's root to this record, so the root of a version 0x262
// chain must be one.
struct StaticImage262 {
    ElementHead head;
    // Null as built; install reads it only after install_elements has run, and that order must
    // hold.
    HostImage* image;
    uint8_t host_64[16];
};
static_assert(sizeof(StaticImage262) == 80);
static_assert(offsetof(StaticImage262, image) == 60);

// Matches the 0x262 form up to byte 64 and has 16 more bytes at the end. It must remain a distinct
// type, since Chain selects its ending by it.
struct StaticImage2bc {
    ElementHead head;
    HostImage* image;
    uint8_t host_64[32];
};
static_assert(sizeof(StaticImage2bc) == 96);
static_assert(offsetof(StaticImage2bc, image) == 60);

// Only the two size fields are the module's to read.
struct HostImage {
    uint32_t host_0;
    int32_t width;
    // Must directly follow width: install hands prepare_mouse_areas the address of width alone.
    int32_t height;
};
static_assert(offsetof(HostImage, width) == 4);
static_assert(offsetof(HostImage, height) == 8);

struct NeedleFields {
    ElementHead head;
    HostVariable variable;
    // Stays null in a version 0x2bc needle, whose callback is the element-form one behind these
    // fields.
    VariableCallback callback;
    uint8_t host_92[12];
    int32_t reference_x;
    int32_t reference_y;
    CalibrationEntry* table;
    // Must equal the number of entries in table; needle_drive takes both from the same
    // CalibrationTable, so they cannot drift apart.
    uint32_t table_count;
    int32_t rotation_limit_deg;
    uint8_t host_124[100];
};
static_assert(offsetof(NeedleFields, variable) == 60);
static_assert(offsetof(NeedleFields, callback) == 88);
static_assert(offsetof(NeedleFields, reference_x) == 104);
static_assert(offsetof(NeedleFields, reference_y) == 108);
static_assert(offsetof(NeedleFields, table) == 112);
static_assert(offsetof(NeedleFields, table_count) == 116);
static_assert(offsetof(NeedleFields, rotation_limit_deg) == 120);

using Needle262 = NeedleFields;
static_assert(sizeof(Needle262) == 224);

// The callback receives the element's head instead of a variable, so it can reach the whole
// record; needle_value reads the needle's own variable that way.
struct Needle2bc {
    NeedleFields needle;
    ElementCallback element_callback;
    uint32_t zero_228[2];
};
static_assert(sizeof(Needle2bc) == 236);
static_assert(offsetof(Needle2bc, element_callback) == 224);

// The two axes repeat a 44-byte block (28 + 4 + 8 + 4), which puts x at 60 and y at 104.
struct Slider2bc {
    ElementHead head;
    HostVariable x_variable;
    VariableCallback x_callback;
    double x_scale;
    uint8_t host_100[4];
    HostVariable y_variable;
    VariableCallback y_callback;
    double y_scale;
    uint8_t host_144[48];
};
static_assert(sizeof(Slider2bc) == 192);
static_assert(offsetof(Slider2bc, x_variable) == 60);
static_assert(offsetof(Slider2bc, x_callback) == 88);
static_assert(offsetof(Slider2bc, x_scale) == 92);
static_assert(offsetof(Slider2bc, y_variable) == 104);
static_assert(offsetof(Slider2bc, y_callback) == 132);
static_assert(offsetof(Slider2bc, y_scale) == 136);

struct Icon2bc {
    ElementHead head;
    HostVariable variable;
    VariableCallback callback;
    uint8_t host_92[20];
    // Pictures are numbered upward from the head's bitmap: with bitmap 100 and a count of 3, ids
    // 100 to 102 belong to the icon.
    uint32_t picture_count;
    uint8_t host_116[16];
    ElementCallback element_callback;
};
static_assert(sizeof(Icon2bc) == 136);
static_assert(offsetof(Icon2bc, variable) == 60);
static_assert(offsetof(Icon2bc, callback) == 88);
static_assert(offsetof(Icon2bc, picture_count) == 112);
static_assert(offsetof(Icon2bc, element_callback) == 132);

// Each axis takes 28 + 4 + 8 + 8 + 4 = 52 bytes, so x starts at 60 and y at 112. The whole is 244
// bytes, where the two versions part.
struct MovingImageFields {
    ElementHead head;
    HostVariable x_variable;
    VariableCallback x_callback;
    double x_min;
    double x_max;
    uint8_t host_108[4];
    HostVariable y_variable;
    VariableCallback y_callback;
    double y_min;
    double y_max;
    uint8_t host_160[84];
};
static_assert(offsetof(MovingImageFields, x_variable) == 60);
static_assert(offsetof(MovingImageFields, x_callback) == 88);
static_assert(offsetof(MovingImageFields, x_min) == 92);
static_assert(offsetof(MovingImageFields, x_max) == 100);
static_assert(offsetof(MovingImageFields, y_variable) == 112);
static_assert(offsetof(MovingImageFields, y_callback) == 140);
static_assert(offsetof(MovingImageFields, y_min) == 144);
static_assert(offsetof(MovingImageFields, y_max) == 152);

struct MovingImage262 {
    MovingImageFields image;
    // Byte 244 holds this word here but x_element_callback in the 0x2bc record, so the two must
    // not be cast to each other.
    uint32_t host_244;
};
static_assert(sizeof(MovingImage262) == 248);

struct MovingImage2bc {
    MovingImageFields image;
    ElementCallback x_element_callback;
    ElementCallback y_element_callback;
    uint32_t zero_252[4];
};
static_assert(sizeof(MovingImage2bc) == 268);
static_assert(offsetof(MovingImage2bc, x_element_callback) == 244);
static_assert(offsetof(MovingImage2bc, y_element_callback) == 248);

// Three axis blocks of 40 bytes start at 60, 100 and 140 with no gap between them, unlike those of
// sliders and strips.
struct Sprite2bc {
    ElementHead head;
    HostVariable x_variable;
    VariableCallback x_callback;
    double x_scale;
    HostVariable y_variable;
    VariableCallback y_callback;
    double y_scale;
    HostVariable rotation_variable;
    VariableCallback rotation_callback;
    double rotation_scale;
    // The scales are 4-byte floats, not doubles like the axis scales; sprite_2bc sets both to 1.
    float picture_scale_x;
    float picture_scale_y;
    uint8_t host_188[128];
    ElementCallback x_element_callback;
    ElementCallback y_element_callback;
    ElementCallback rotation_element_callback;
    uint32_t zero_328[6];
};
static_assert(sizeof(Sprite2bc) == 352);
static_assert(offsetof(Sprite2bc, x_variable) == 60);
static_assert(offsetof(Sprite2bc, x_callback) == 88);
static_assert(offsetof(Sprite2bc, x_scale) == 92);
static_assert(offsetof(Sprite2bc, y_variable) == 100);
static_assert(offsetof(Sprite2bc, y_callback) == 128);
static_assert(offsetof(Sprite2bc, y_scale) == 132);
static_assert(offsetof(Sprite2bc, rotation_variable) == 140);
static_assert(offsetof(Sprite2bc, rotation_callback) == 168);
static_assert(offsetof(Sprite2bc, rotation_scale) == 172);
static_assert(offsetof(Sprite2bc, picture_scale_x) == 180);
static_assert(offsetof(Sprite2bc, picture_scale_y) == 184);
static_assert(offsetof(Sprite2bc, x_element_callback) == 316);
static_assert(offsetof(Sprite2bc, y_element_callback) == 320);
static_assert(offsetof(Sprite2bc, rotation_element_callback) == 324);

// A list is flat: a parent, its children, AreaEndParent, and finally AreaEnd. As AreaEnd is 0, a
// zero-filled entry also reads as the end.
enum MouseAreaKind : uint32_t {
    AreaEnd = 0,
    AreaParent = 1,
    AreaChild = 2,
    AreaEndParent = 3,
};

struct MouseArea {
    uint32_t kind;
    // A child's box is measured from its parent's corner: knob halves start at x 0 wherever the
    // knob lies. For a knob 25 high, the top half is 12 and the bottom starts at 12 with 13.
    int32_t box_x;
    int32_t box_y;
    int32_t box_width;
    int32_t box_height;
    // Signed because kCursorNone is -1.
    int32_t cursor;
    uint32_t help_id;
    uint32_t mouse_flags;
    uint32_t event_id;
    MouseFunction function;
    uint32_t zero;
};
static_assert(sizeof(MouseArea) == 44);
static_assert(offsetof(MouseArea, box_x) == 4);
static_assert(offsetof(MouseArea, cursor) == 20);
static_assert(offsetof(MouseArea, help_id) == 24);
static_assert(offsetof(MouseArea, mouse_flags) == 28);
static_assert(offsetof(MouseArea, event_id) == 32);
static_assert(offsetof(MouseArea, function) == 36);
static_assert(offsetof(MouseArea, zero) == 40);

enum ServiceId : uint32_t {
    ServiceInitialize = 4,
    ServiceUpdate = 6,
};

using GaugeCallback = void(GAUGE_CALL*)(GaugeHeader* header, uint32_t service_id, uint32_t value);

using QueryRoutine = uint32_t(GAUGE_CALL*)();
using ParameterRoutine = void(GAUGE_CALL*)(uint32_t parameter);
using PlainRoutine = void(GAUGE_CALL*)();

inline constexpr uint32_t kHeaderVersion262 = 0x262;
inline constexpr uint32_t kHeaderVersion2bc = 0x2bc;

// The seven routines take no gauge argument. Version 0x262 headers get a set bound to their own
// gauge by template, while 0x2bc headers share one set.
struct GaugeHeader {
    uint32_t version;
    const char* name;
    // The address of the root pointer, not the root itself; the routines dereference it at each
    // call, so they see its current value.
    ElementHead** root;
    QueryRoutine query;
    ParameterRoutine install;
    PlainRoutine initialize;
    PlainRoutine update;
    ParameterRoutine generate;
    PlainRoutine draw;
    PlainRoutine kill;
    uint32_t zero_40;
    uint32_t nominal_width;
    uint32_t zero_48[8];
    // header_262 leaves this null, because install registers that version's areas itself; a 0x2bc
    // header carries its list here.
    MouseArea* mouse_areas;
    GaugeCallback callback;
};
static_assert(sizeof(GaugeHeader) == 88);
static_assert(offsetof(GaugeHeader, name) == 4);
static_assert(offsetof(GaugeHeader, root) == 8);
static_assert(offsetof(GaugeHeader, query) == 12);
static_assert(offsetof(GaugeHeader, install) == 16);
static_assert(offsetof(GaugeHeader, initialize) == 20);
static_assert(offsetof(GaugeHeader, update) == 24);
static_assert(offsetof(GaugeHeader, generate) == 28);
static_assert(offsetof(GaugeHeader, draw) == 32);
static_assert(offsetof(GaugeHeader, kill) == 36);
static_assert(offsetof(GaugeHeader, nominal_width) == 44);
static_assert(offsetof(GaugeHeader, mouse_areas) == 80);
static_assert(offsetof(GaugeHeader, callback) == 84);

// The newer header is the older one followed by 32 zero bytes.
struct GaugeHeader2bc {
    // Must come first and stay a complete GaugeHeader, so that its address can go into the
    // descriptor's gauges list.
    GaugeHeader header;
    uint32_t zero_88[8];
};
static_assert(sizeof(GaugeHeader2bc) == 120);

using ModuleRoutine = void(GAUGE_CALL*)();

template <int GaugeCount>
struct ModuleDescriptor {
    uint32_t signature;
    ModuleRoutine module_open;
    ModuleRoutine module_close;
    uint32_t zero_12[3];
    // The extra slot is the null end of the list: initializing only GaugeCount entries leaves it
    // null. Being last, the array doesn't move the other fields when the count changes.
    GaugeHeader* gauges[GaugeCount + 1];
};
static_assert(offsetof(ModuleDescriptor<1>, module_open) == 4);
static_assert(offsetof(ModuleDescriptor<1>, module_close) == 8);
static_assert(offsetof(ModuleDescriptor<1>, gauges) == 24);
static_assert(sizeof(ModuleDescriptor<1>) == 32);

inline constexpr uint32_t kDescriptorSignature = 0x13;
inline constexpr uint32_t kPanelServicesRequest = 0x0F;

struct PanelServices;

struct HostImportTable {
    uint32_t request;
    // Null until the host writes it, so no service can be called through it before then.
    PanelServices* services;
    uint32_t end[2];
};
static_assert(sizeof(HostImportTable) == 16);
static_assert(offsetof(HostImportTable, services) == 4);

#pragma pack(pop)

} // namespace gauge
