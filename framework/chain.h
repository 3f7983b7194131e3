// A gauge's element chain written in chain order: the child links follow from the rows' order.
#pragma once
#include "framework/gauge_data.h"
#include "framework/records.h"

namespace gauge {

// A child list as the host reads it: its entries, ended by a null entry.
struct ChildList {
    ElementHead* entries[2];
};

// The head of any element record, whichever record family nests it.
constexpr ElementHead& head_of(StaticImage262& r) { return r.head; }
constexpr ElementHead& head_of(StaticImage2bc& r) { return r.head; }
constexpr ElementHead& head_of(NeedleFields& r) { return r.head; }
constexpr ElementHead& head_of(Needle2bc& r) { return r.needle.head; }
constexpr ElementHead& head_of(MovingImage262& r) { return r.image.head; }
constexpr ElementHead& head_of(MovingImage2bc& r) { return r.image.head; }
constexpr ElementHead& head_of(Slider2bc& r) { return r.head; }
constexpr ElementHead& head_of(Icon2bc& r) { return r.head; }
constexpr ElementHead& head_of(Sprite2bc& r) { return r.head; }

// A lit/unlit pair: two consecutive elements whose records differ only in the luminous bit, the
// child link and (where the lit picture is a variant) the bitmap id.
template <typename Record> struct Twin {
    Record unlit;
    Record lit;
};

template <typename Record> constexpr Twin<Record> twin(const Record& unlit) {
    Twin<Record> pair{unlit, unlit};
    head_of(pair.lit).draw_flags |= kDrawLuminous;
    return pair;
}

// A twin whose luminous element shows a picture of its own.
template <typename Record> constexpr Twin<Record> twin(const Record& unlit, const PictureSize& lit_picture) {
    Twin<Record> pair = twin(unlit);
    head_of(pair.lit).bitmap = lit_picture.id;
    return pair;
}

// For chains linked by hand (test fixtures of odd shapes): a list of one element, the present
// empty list, and a record with its child link given.
constexpr ChildList child(ElementHead& element) { return ChildList{{&element, nullptr}}; }
constexpr ChildList end_of_chain() { return ChildList{{nullptr, nullptr}}; }

template <typename Record> constexpr Record linked(Record record, ChildList* children) {
    head_of(record).children = children ? children->entries : nullptr;
    return record;
}

namespace chain_detail {

template <typename Row> struct Elements {
    static constexpr int count = 1;
    static constexpr ElementHead** put(Row& row, ElementHead** out) {
        *out = &head_of(row);
        return out + 1;
    }
};

template <typename Record> struct Elements<Twin<Record>> {
    static constexpr int count = 2;
    static constexpr ElementHead** put(Twin<Record>& row, ElementHead** out) {
        out[0] = &head_of(row.unlit);
        out[1] = &head_of(row.lit);
        return out + 2;
    }
};

template <typename... Rows> struct Store {
    static constexpr int count = 0;
    constexpr void heads(ElementHead**) {}
};

template <typename Row, typename... Rest> struct Store<Row, Rest...> {
    Row row;
    Store<Rest...> rest;

    static constexpr int count = Elements<Row>::count + Store<Rest...>::count;
    constexpr Store(const Row& first, const Rest&... others) : row(first), rest(others...) {}
    constexpr void heads(ElementHead** out) { rest.heads(Elements<Row>::put(row, out)); }
};

// The panel module's chains end in a present, empty child list; the single-instrument modules'
// in a null one. The root's record family tells which.
template <typename Root> inline constexpr bool kEndsInEmptyList = false;
template <> inline constexpr bool kEndsInEmptyList<StaticImage2bc> = true;

} // namespace chain_detail

// The rows of a chain, root first; each row is an element record or a Twin of two. Defined as a
// constinit module variable, it links every element to the next as it is built.
template <typename Root, typename... Rows> class Chain {
public:
    static constexpr int kElements = chain_detail::Store<Root, Rows...>::count;

    constexpr Chain(const Root& root, const Rows&... rows) : rows_(root, rows...), links_{} {
        ElementHead* heads[kElements] = {};
        rows_.heads(heads);
        for (int i = 0; i + 1 < kElements; ++i) {
            links_[i] = ChildList{{heads[i + 1], nullptr}};
            heads[i]->children = links_[i].entries;
        }
        ElementHead* last = heads[kElements - 1];
        last->children = chain_detail::kEndsInEmptyList<Root> ? links_[kElements - 1].entries : nullptr;
    }

    constexpr ElementHead* root() { return &head_of(rows_.row); }

private:
    chain_detail::Store<Root, Rows...> rows_;
    ChildList links_[kElements];
};

} // namespace gauge
