// Read-only views of module records, by the byte offsets of the gauge interface.
#pragma once
#include "bench/host/memory.h"

namespace bench {

// The numbers are those stored in the records, and 2 is not among them. ElementView::kind() casts
// whatever it reads, so a Kind may hold a value with no enumerator.
enum class Kind : uint32_t {
    StaticImage = 0,
    Needle = 1,
    Slider = 3,
    Icon = 4,
    MovingImage = 5,
    Sprite = 6,
};

// The kind's name, for messages.
constexpr const char* kind_name(Kind kind) {
    switch (kind) {
    case Kind::StaticImage: return "StaticImage";
    case Kind::Needle: return "Needle";
    case Kind::Slider: return "Slider";
    case Kind::Icon: return "Icon";
    case Kind::MovingImage: return "MovingImage";
    case Kind::Sprite: return "Sprite";
    }
    // Reached when a record's number matches no enumerator.
    return "?";
}

constexpr uint32_t kVersion262 = 0x262;
constexpr uint32_t kVersion2bc = 0x2bc;
constexpr uint32_t kLuminousBit = 0x4;
constexpr uint32_t kHiddenBit = 0x40000000;

// Size of an element record of a kind in a header version; 0 where the pair does not exist.
constexpr uint32_t element_size(Kind kind, uint32_t version) {
    // Every version other than 0x262 gets the 0x2bc sizes, so a caller has to check the version
    // itself before relying on the result.
    const bool v262 = version == kVersion262;
    switch (kind) {
    case Kind::StaticImage: return v262 ? 80 : 96;
    case Kind::Needle: return v262 ? 224 : 236;
    case Kind::MovingImage: return v262 ? 248 : 268;
    case Kind::Slider: return v262 ? 0 : 192;
    case Kind::Icon: return v262 ? 0 : 136;
    case Kind::Sprite: return v262 ? 0 : 352;
    }
    return 0;
}

constexpr uint32_t kHostVariableSize = 28;
// An entry is read as two 32-bit integers and a double, 16 bytes, but the stride from one entry to
// the next is 24.
constexpr uint32_t kCalibrationEntrySize = 24;
constexpr uint32_t kFailureRecordSize = 12;
constexpr uint32_t kMouseAreaSize = 44;
constexpr uint32_t kHeaderSize262 = 88;
constexpr uint32_t kHeaderSize2bc = 120;

// A view holds only an address, so each call reads memory afresh and copies of a view see the same
// record. Setters are const because they change the module's memory, not the view.
struct HostVariableView {
    Address at;
    uint32_t token() const { return read_u32(at + 0); }
    double value() const { return read_f64(at + 12); }
    void set_value(double v) const { write_f64(at + 12, v); }
};

// Where an axis of an element kind keeps its variable and its two callback forms.
struct AxisLayout {
    // These are byte offsets from the start of the element, not addresses. In each layout below
    // the variable callback comes 28 bytes after the variable, just past a whole host variable: 60
    // + 28 = 88.
    uint32_t variable;
    uint32_t variable_callback;
    // Zero can mean none because offset 0 holds the element's kind.
    uint32_t element_callback;  // version 0x2bc only; 0 where the kind has none
};

// These fields lie at the same offsets in every kind, and the derived views add what starts at 60.
// Nothing checks that a view fits its record: offset 92 is a scale in a slider but a minimum in a
// moving image, so look at kind() before choosing the view.
struct ElementView {
    Address at;
    Kind kind() const { return static_cast<Kind>(read_u32(at + 0)); }
    uint32_t bitmap() const { return read_u32(at + 4); }
    int32_t x() const { return read_i32(at + 8); }
    int32_t y() const { return read_i32(at + 12); }
    int32_t offset_x() const { return read_i32(at + 24); }
    int32_t offset_y() const { return read_i32(at + 28); }
    Address gauge() const { return read_u32(at + 32); }
    Address children() const { return read_u32(at + 40); }
    Address failures() const { return read_u32(at + 44); }
    uint32_t draw_flags() const { return read_u32(at + 48); }
    bool hidden() const { return (draw_flags() & kHiddenBit) != 0; }
    bool luminous() const { return (draw_flags() & kLuminousBit) != 0; }
};

struct StaticImageView : ElementView {
    Address image() const { return read_u32(at + 60); }
    void set_image(Address image) const { write_u32(at + 60, image); }
};

struct NeedleView : ElementView {
    HostVariableView variable() const { return {at + 60}; }
    int32_t reference_x() const { return read_i32(at + 104); }
    int32_t reference_y() const { return read_i32(at + 108); }
    Address table() const { return read_u32(at + 112); }
    uint32_t table_count() const { return read_u32(at + 116); }
    int32_t rotation_limit_deg() const { return read_i32(at + 120); }
    // The index is not checked against table_count(). For entry 2 the value is read at 2 * 24 + 8
    // = 56 bytes into the table.
    int32_t table_x(uint32_t i) const { return read_i32(table() + i * kCalibrationEntrySize); }
    int32_t table_y(uint32_t i) const { return read_i32(table() + i * kCalibrationEntrySize + 4); }
    double table_value(uint32_t i) const { return read_f64(table() + i * kCalibrationEntrySize + 8); }
    // The element callback at 224 starts just where a 0x262 needle record ends, so it must not be
    // read for that version.
    static constexpr AxisLayout kAxis = {60, 88, 224};
};

struct SliderView : ElementView {
    double x_scale() const { return read_f64(at + 92); }
    double y_scale() const { return read_f64(at + 136); }
    static constexpr AxisLayout kX = {60, 88, 0};
    // The second axis repeats the first 44 bytes on: variable 60 to 104, callback 88 to 132, scale
    // 92 to 136.
    static constexpr AxisLayout kY = {104, 132, 0};
};

struct IconView : ElementView {
    uint32_t picture_count() const { return read_u32(at + 112); }
    static constexpr AxisLayout kAxis = {60, 88, 132};
};

struct MovingImageView : ElementView {
    double x_min() const { return read_f64(at + 92); }
    double x_max() const { return read_f64(at + 100); }
    double y_min() const { return read_f64(at + 144); }
    double y_max() const { return read_f64(at + 152); }
    static constexpr AxisLayout kX = {60, 88, 244};
    // Each axis has two doubles after its callback, a minimum and a maximum, so the second lies 52
    // bytes after the first.
    static constexpr AxisLayout kY = {112, 140, 248};
};

struct SpriteView : ElementView {
    double x_scale() const { return read_f64(at + 92); }
    double y_scale() const { return read_f64(at + 132); }
    double rotation_scale() const { return read_f64(at + 172); }
    float picture_scale_x() const { return read_f32(at + 180); }
    float picture_scale_y() const { return read_f32(at + 184); }
    static constexpr AxisLayout kX = {60, 88, 316};
    static constexpr AxisLayout kY = {100, 128, 320};
    // The three axes follow one another every 40 bytes, at 60, 100 and 140, while their element
    // callbacks sit together from 316 on.
    static constexpr AxisLayout kRotation = {140, 168, 324};
};

struct MouseAreaView {
    Address at;
    uint32_t kind() const { return read_u32(at + 0); }
    int32_t box_x() const { return read_i32(at + 4); }
    int32_t box_y() const { return read_i32(at + 8); }
    int32_t box_width() const { return read_i32(at + 12); }
    int32_t box_height() const { return read_i32(at + 16); }
    int32_t cursor() const { return read_i32(at + 20); }
    uint32_t help_id() const { return read_u32(at + 24); }
    uint32_t mouse_flags() const { return read_u32(at + 28); }
    uint32_t event_id() const { return read_u32(at + 32); }
    Address function() const { return read_u32(at + 36); }
    // Areas lie back to back without a count. This only adds the record size and does not look at
    // the kind, so a walk has to find its own end.
    MouseAreaView next() const { return {at + kMouseAreaSize}; }
};

// Left unscoped so that the values compare directly with the plain number kind() returns.
enum AreaKind : uint32_t { AreaEnd = 0, AreaParent = 1, AreaChild = 2, AreaEndParent = 3 };

struct GaugeHeaderView {
    Address at;
    uint32_t version() const { return read_u32(at + 0); }
    Address name() const { return read_u32(at + 4); }
    Address root_pointer() const { return read_u32(at + 8); }
    // Two reads: the header holds the address of a cell, and the cell holds the root's address.
    // The cell is read again on each call, so a root changed there is seen.
    Address root() const { return read_u32(root_pointer()); }
    // The index is a Routine value and is not checked. Query is at 12 and Kill, number 6, at 36.
    Address routine(uint32_t index) const { return read_u32(at + 12 + 4 * index); }
    uint32_t nominal_width() const { return read_u32(at + 44); }
    Address mouse_areas() const { return read_u32(at + 80); }
    Address callback() const { return read_u32(at + 84); }
};

// The order is the order of the addresses in the gauge header, so moving an enumerator would make
// routine() fetch another one.
enum Routine : uint32_t { Query, Install, Initialize, Update, Generate, Draw, Kill, RoutineCount };

struct DescriptorView {
    Address at;
    uint32_t signature() const { return read_u32(at + 0); }
    Address module_open() const { return read_u32(at + 4); }
    Address module_close() const { return read_u32(at + 8); }
    // The gauge addresses start 24 bytes in, four bytes each, so gauge 2 is at 32. No count is
    // consulted here.
    Address gauge(uint32_t i) const { return read_u32(at + 24 + 4 * i); }
};

struct ImportTableView {
    Address at;
    uint32_t request() const { return read_u32(at + 0); }
    Address services() const { return read_u32(at + 4); }
    // Writes into the module's own table, where services() then reads the address back.
    void set_services(Address table) const { write_u32(at + 4, table); }
    uint32_t end(uint32_t i) const { return read_u32(at + 8 + 4 * i); }
};

constexpr uint32_t kDescriptorSignature = 0x13;
constexpr uint32_t kServicesRequest = 0x0F;

} // namespace bench
