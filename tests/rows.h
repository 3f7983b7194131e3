// A gauge's records written as the rows of its tables, and the checks that read the records against them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "support.h"

namespace test {

using bench::Kind;

struct Point {
    int x, y;
};

// A routine a record points at (value callback, gauge callback, mouse function), by the name its
// table gives it; kNone where the record holds null. Within one chain or one mouse list one name
// is one routine and two names are two routines, so twins that share a callback name it alike.
using Routine = const char*;
inline constexpr Routine kNone = nullptr;

struct Failure {
    uint32_t key, action;
};

// A failure list: its records before the end record. A row points at one of these, or holds
// nullptr where the element has no list at all; rows that point at the same list expect the
// elements to share one list in the module.
struct FailureList {
    std::vector<Failure> records;
};

struct TablePoint {
    int x, y;
    double value;
};
using Table = std::vector<TablePoint>;

// One axis of a moving element: token 0 is no variable. Sliders and Sprites move by a scale,
// MovingImages over a range; an axis whose range is 0 to 0 does not move.
struct Scaled {
    uint32_t token;
    Routine callback;
    double scale;
};
struct Ranged {
    uint32_t token;
    Routine callback;
    double min, max;
};
inline constexpr Scaled kStill = {0, kNone, 0.0};
inline constexpr Ranged kFixed = {0, kNone, 0.0, 0.0};

// What moves an element, one form per kind.
struct Unmoved {}; // a StaticImage
struct NeedleDrive {
    uint32_t token;
    Routine callback;
    int rotation_limit_deg;
    Table table;
    Point reference; // the second reference point; (0, 0) in the panel module
};
struct SliderDrive {
    Scaled x, y;
};
struct IconDrive {
    uint32_t token;
    Routine callback;
    uint32_t pictures;
};
struct StripDrive {
    Ranged x, y;
};
struct SpriteDrive {
    Scaled x, y, rotation; // picture scale 1.0, 1.0 in every record
};
using Drive = std::variant<Unmoved, NeedleDrive, SliderDrive, IconDrive, StripDrive, SpriteDrive>;

inline Drive unmoved() { return Unmoved{}; }
inline Drive needle(uint32_t token, Routine callback, int rotation_limit_deg, Table table,
                    Point reference = {0, 0}) {
    return NeedleDrive{token, callback, rotation_limit_deg, std::move(table), reference};
}
inline Drive slider(Scaled x, Scaled y) { return SliderDrive{x, y}; }
inline Drive icon(uint32_t token, Routine callback, uint32_t pictures) {
    return IconDrive{token, callback, pictures};
}
inline Drive strip(Ranged x, Ranged y) { return StripDrive{x, y}; }
inline Drive sprite(Scaled x, Scaled y, Scaled rotation) { return SpriteDrive{x, y, rotation}; }

// One element of a chain, in chain order.
struct ElementRow {
    Kind kind;
    uint32_t bitmap;
    Point position;
    Point offset;
    uint32_t draw_flags;
    const FailureList* failures;
    Drive drive;
};

// How a chain ends: the last element's child list is null, or present and empty.
enum class ChainEnd { NullList, EmptyList };

struct AreaRow {
    uint32_t kind; // bench::AreaParent, AreaChild, AreaEndParent, AreaEnd
    int x, y, w, h;
    int cursor;
    uint32_t help_id, mouse_flags, event_id;
    Routine function;
};

struct HeaderRow {
    const char* name;
    uint32_t version;
    uint32_t nominal_width;
    bool mouse_list; // the header hands the host its mouse list (version 0x2bc)
    Routine callback;
};

struct PictureRow {
    uint32_t id;
    int width, height;
};

namespace rows_detail {

// Holds every name met in one chain or list to the one address it first stood for, and back.
class Routines {
public:
    void expect(Routine name, bench::Address at, const std::string& where) {
        if (!name) {
            EXPECT_EQ(at, 0u) << where << ": no routine";
            return;
        }
        EXPECT_NE(at, 0u) << where << ": routine \"" << name << "\"";
        if (!at)
            return;
        const auto named = by_name_.try_emplace(name, at).first;
        EXPECT_EQ(named->second, at) << where << ": \"" << name << "\" is one routine";
        const auto found = by_address_.try_emplace(at, name).first;
        EXPECT_EQ(found->second, name)
            << where << ": \"" << name << "\" and \"" << found->second << "\" are two routines";
    }

private:
    std::map<std::string, bench::Address> by_name_;
    std::map<bench::Address, std::string> by_address_;
};

inline std::vector<Failure> failures_at(bench::Address list) {
    std::vector<Failure> found;
    for (bench::Address f = list; bench::read_u32(f) != 0; f += bench::kFailureRecordSize) {
        found.push_back({bench::read_u32(f), bench::read_u32(f + 4)});
        EXPECT_EQ(bench::read_u32(f + 8), 0u) << "failure record " << found.size();
    }
    const bench::Address end = list + static_cast<bench::Address>(found.size() * bench::kFailureRecordSize);
    EXPECT_EQ(bench::read_u32(end + 4), 0u) << "end record";
    EXPECT_EQ(bench::read_u32(end + 8), 0u) << "end record";
    return found;
}

inline void expect_zero(bench::Address record, uint32_t from, uint32_t to) {
    for (uint32_t byte = from; byte < to; byte += 4)
        EXPECT_EQ(bench::read_u32(record + byte), 0u) << "byte " << byte;
}

// The callback of an axis sits in variable form in version 0x262 records and in element form in
// version 0x2bc records, whose variable-form pointer stays null.
inline void expect_axis(bench::Address record, uint32_t version, const bench::AxisLayout& axis,
                        uint32_t token, Routine callback, Routines& routines, const std::string& where) {
    EXPECT_EQ(bench::HostVariableView{record + axis.variable}.token(), token) << where << ": token";
    const bench::Address variable_form = bench::read_u32(record + axis.variable_callback);
    if (version == bench::kVersion262) {
        routines.expect(callback, variable_form, where);
        return;
    }
    EXPECT_EQ(variable_form, 0u) << where << ": no variable-form callback";
    routines.expect(callback, axis.element_callback ? bench::read_u32(record + axis.element_callback) : 0,
                    where);
}

inline Kind kind_of(const Drive& drive) {
    constexpr Kind kinds[] = {Kind::StaticImage, Kind::Needle,      Kind::Slider,
                              Kind::Icon,        Kind::MovingImage, Kind::Sprite};
    return kinds[drive.index()];
}

inline void expect_drive(const bench::ElementState& e, uint32_t version, const Drive& drive,
                         Routines& routines) {
    const bench::Address at = e.record;
    if (const auto* n = std::get_if<NeedleDrive>(&drive)) {
        const bench::NeedleView v{e.view()};
        expect_axis(at, version, bench::NeedleView::kAxis, n->token, n->callback, routines, "needle");
        EXPECT_EQ(v.rotation_limit_deg(), n->rotation_limit_deg);
        EXPECT_EQ(v.reference_x(), n->reference.x);
        EXPECT_EQ(v.reference_y(), n->reference.y);
        EXPECT_EQ(v.table_count(), n->table.size());
        for (uint32_t i = 0; i < n->table.size() && i < v.table_count(); ++i) {
            EXPECT_EQ(v.table_x(i), n->table[i].x) << "table entry " << i + 1;
            EXPECT_EQ(v.table_y(i), n->table[i].y) << "table entry " << i + 1;
            EXPECT_EQ(v.table_value(i), n->table[i].value) << "table entry " << i + 1;
        }
        if (version == bench::kVersion2bc)
            expect_zero(at, 228, 236);
    } else if (const auto* s = std::get_if<SliderDrive>(&drive)) {
        const bench::SliderView v{e.view()};
        expect_axis(at, version, bench::SliderView::kX, s->x.token, s->x.callback, routines, "x");
        expect_axis(at, version, bench::SliderView::kY, s->y.token, s->y.callback, routines, "y");
        EXPECT_EQ(v.x_scale(), s->x.scale);
        EXPECT_EQ(v.y_scale(), s->y.scale);
    } else if (const auto* i = std::get_if<IconDrive>(&drive)) {
        expect_axis(at, version, bench::IconView::kAxis, i->token, i->callback, routines, "icon");
        EXPECT_EQ(bench::IconView{e.view()}.picture_count(), i->pictures);
    } else if (const auto* m = std::get_if<StripDrive>(&drive)) {
        const bench::MovingImageView v{e.view()};
        expect_axis(at, version, bench::MovingImageView::kX, m->x.token, m->x.callback, routines, "x");
        expect_axis(at, version, bench::MovingImageView::kY, m->y.token, m->y.callback, routines, "y");
        EXPECT_EQ(v.x_min(), m->x.min);
        EXPECT_EQ(v.x_max(), m->x.max);
        EXPECT_EQ(v.y_min(), m->y.min);
        EXPECT_EQ(v.y_max(), m->y.max);
        if (version == bench::kVersion2bc)
            expect_zero(at, 252, 268);
    } else if (const auto* p = std::get_if<SpriteDrive>(&drive)) {
        const bench::SpriteView v{e.view()};
        expect_axis(at, version, bench::SpriteView::kX, p->x.token, p->x.callback, routines, "x");
        expect_axis(at, version, bench::SpriteView::kY, p->y.token, p->y.callback, routines, "y");
        expect_axis(at, version, bench::SpriteView::kRotation, p->rotation.token, p->rotation.callback,
                    routines, "rotation");
        EXPECT_EQ(v.x_scale(), p->x.scale);
        EXPECT_EQ(v.y_scale(), p->y.scale);
        EXPECT_EQ(v.rotation_scale(), p->rotation.scale);
        EXPECT_EQ(v.picture_scale_x(), 1.0f);
        EXPECT_EQ(v.picture_scale_y(), 1.0f);
        expect_zero(at, 328, 352);
    }
}

} // namespace rows_detail

// The gauge's chain is the rows, element by element: each the one child of the one before, ending
// as `end` says.
inline void expect_chain(const bench::Gauge& gauge, const std::vector<ElementRow>& rows, ChainEnd end) {
    const std::vector<bench::ElementState>& elements = gauge.elements();
    ASSERT_EQ(elements.size(), rows.size()) << "elements in the chain";
    const uint32_t version = gauge.info().version;
    rows_detail::Routines routines;
    std::map<const FailureList*, bench::Address> lists;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << gauge.info().name << " element " << i);
        const ElementRow& want = rows[i];
        const bench::ElementState& state = elements[i];
        const bench::ElementView e = state.view();
        ASSERT_EQ(rows_detail::kind_of(want.drive), want.kind) << "the row's drive is of another kind";
        EXPECT_EQ(state.depth, static_cast<int>(i));
        EXPECT_EQ(e.kind(), want.kind);
        EXPECT_EQ(e.bitmap(), want.bitmap);
        EXPECT_EQ(e.x(), want.position.x);
        EXPECT_EQ(e.y(), want.position.y);
        EXPECT_EQ(e.offset_x(), want.offset.x);
        EXPECT_EQ(e.offset_y(), want.offset.y);
        EXPECT_EQ(e.draw_flags(), want.draw_flags);
        EXPECT_EQ(e.gauge(), gauge.info().header.at);

        if (!want.failures) {
            EXPECT_EQ(e.failures(), 0u) << "no failure list";
        } else if (e.failures() == 0) {
            ADD_FAILURE() << "a failure list is missing";
        } else {
            const std::vector<Failure> found = rows_detail::failures_at(e.failures());
            ASSERT_EQ(found.size(), want.failures->records.size()) << "failure records";
            for (size_t k = 0; k < found.size(); ++k) {
                EXPECT_EQ(found[k].key, want.failures->records[k].key) << "failure record " << k + 1;
                EXPECT_EQ(found[k].action, want.failures->records[k].action) << "failure record " << k + 1;
            }
            EXPECT_EQ(lists.try_emplace(want.failures, e.failures()).first->second, e.failures())
                << "the elements share one failure list";
        }

        const bool last = i + 1 == rows.size();
        if (!last) {
            ASSERT_NE(e.children(), 0u) << "a child list";
            EXPECT_EQ(bench::read_u32(e.children()), elements[i + 1].record)
                << "its child is the next element";
            EXPECT_EQ(bench::read_u32(e.children() + 4), 0u) << "one child";
        } else if (end == ChainEnd::NullList) {
            EXPECT_EQ(e.children(), 0u) << "the chain ends with a null child list";
        } else {
            ASSERT_NE(e.children(), 0u) << "the chain ends with an empty child list";
            EXPECT_EQ(bench::read_u32(e.children()), 0u) << "the chain ends with an empty child list";
        }

        rows_detail::expect_drive(state, version, want.drive, routines);
    }
}

// The mouse-area list at `list` is the rows, entry by entry, the last of them its end.
inline void expect_mouse_list(bench::Address list, const std::vector<AreaRow>& rows) {
    ASSERT_NE(list, 0u) << "a mouse list";
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.back().kind, bench::AreaEnd) << "the rows end with the end of the list";
    rows_detail::Routines routines;
    bench::MouseAreaView area{list};
    for (size_t i = 0; i < rows.size(); ++i, area = area.next()) {
        SCOPED_TRACE(testing::Message() << "mouse area " << i);
        const AreaRow& want = rows[i];
        EXPECT_EQ(area.kind(), want.kind);
        EXPECT_EQ(area.box_x(), want.x);
        EXPECT_EQ(area.box_y(), want.y);
        EXPECT_EQ(area.box_width(), want.w);
        EXPECT_EQ(area.box_height(), want.h);
        EXPECT_EQ(area.cursor(), want.cursor);
        EXPECT_EQ(area.help_id(), want.help_id);
        EXPECT_EQ(area.mouse_flags(), want.mouse_flags);
        EXPECT_EQ(area.event_id(), want.event_id);
        routines.expect(want.function, area.function(), "mouse function");
        EXPECT_EQ(bench::read_u32(area.at + 40), 0u);
        if (area.kind() == bench::AreaEnd && want.kind != bench::AreaEnd)
            return; // the list ended early; the rows past it have been reported
    }
}

// The mouse list the running gauge registered with the host.
inline void expect_mouse_areas(const bench::Gauge& gauge, const std::vector<AreaRow>& rows) {
    EXPECT_TRUE(gauge.mouse_registered());
    if (gauge.info().version == bench::kVersion2bc) {
        EXPECT_EQ(gauge.mouse_areas(), gauge.info().header.mouse_areas()) << "the header's list";
    }
    expect_mouse_list(gauge.mouse_areas(), rows);
}

inline void expect_header(const bench::GaugeInfo& info, const HeaderRow& want) {
    SCOPED_TRACE(want.name);
    EXPECT_EQ(info.name, want.name);
    EXPECT_EQ(info.version, want.version);
    EXPECT_EQ(info.header.version(), want.version);
    EXPECT_EQ(info.header.nominal_width(), want.nominal_width);
    EXPECT_EQ(info.header.mouse_areas() != 0, want.mouse_list) << "a mouse list in the header";
    if (want.callback) {
        EXPECT_NE(info.header.callback(), 0u) << "gauge callback \"" << want.callback << "\"";
    } else {
        EXPECT_EQ(info.header.callback(), 0u) << "no gauge callback";
    }
}

// A single-instrument module: its Linkage lists the one gauge, with one routine to open and close.
inline void expect_one_gauge_module(const bench::Module& module, const HeaderRow& gauge) {
    ASSERT_EQ(module.gauges().size(), 1u);
    expect_header(module.gauges()[0], gauge);
    const bench::DescriptorView linkage{module.linkage()};
    EXPECT_EQ(linkage.signature(), bench::kDescriptorSignature);
    EXPECT_EQ(linkage.module_open(), linkage.module_close()) << "one empty routine";
    EXPECT_EQ(linkage.gauge(1), 0u) << "the list ends after the gauge";
}

// The module holds each picture at its size.
inline void expect_pictures(const bench::Module& module, const std::vector<PictureRow>& rows) {
    for (const PictureRow& p : rows) {
        const bench::Picture* picture = module.picture(p.id);
        ASSERT_TRUE(picture) << "bitmap " << p.id;
        EXPECT_EQ(picture->width, p.width) << "bitmap " << p.id;
        EXPECT_EQ(picture->height, p.height) << "bitmap " << p.id;
    }
}

} // namespace test
