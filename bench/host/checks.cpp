// Record checks by byte offset.
#include "bench/host/checks.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace bench {
namespace {

// Checks a module's records before the host reads, writes or calls through them, and words the
// first thing found wrong for a message. check_tree walks the element tree and puts each element
// it reaches through check_element, which passes callbacks on to check_axis and code_problem. A
// piece of memory is checked before the next step reads it, so the order of the checks matters.
// The limits here end the walk of a list that has no end record. check_calibration has no image to
// check against, so it needs a needle that check_tree has passed.
constexpr size_t kMaxElements = 256;
constexpr size_t kMaxChildren = 64;
constexpr size_t kMaxFailures = 64;
constexpr uint32_t kMaxCalibration = 256;
constexpr uint32_t kMaxIconPictures = 256;
constexpr size_t kMaxMouseAreas = 1024; // before the end record

// Tested on the raw number, before it is taken as a Kind: 0, 1, 3, 4, 5 and 6 pass, 2 and 7
// upwards do not.
bool known_kind(uint32_t kind) { return kind <= 6 && kind != 2; }

// "" for no routine or one in the module's code, else why it is not.
std::string code_problem(Address fn, const ImageRange& image) {
    return fn == 0 ? "" : image.problem(fn, 1, Access::Execute);
}

// Needs the whole element to be checked already, as it reads at the layout's offsets without
// asking the image. An axis without callbacks passes, since a zero address is no problem.
std::string check_axis(Address element, const AxisLayout& axis, uint32_t version, const ImageRange& image) {
    const Address variable_form = read_u32(element + axis.variable_callback);
    if (std::string why = code_problem(variable_form, image); !why.empty())
        return "its value callback at " + hex(variable_form) + " " + why;
    // A zero offset marks a layout without this field; reading there would take the element's
    // first word, its kind, for a routine.
    if (version == kVersion2bc && axis.element_callback) {
        const Address element_form = read_u32(element + axis.element_callback);
        if (std::string why = code_problem(element_form, image); !why.empty())
            return "its value callback at " + hex(element_form) + " " + why;
    }
    return "";
}

// A record's size depends on its kind, which is stored in the record. So 60 bytes are checked
// first, then the kind is read, then the full size is checked, and only then are the kind's own
// fields read.
std::string check_element(Address at, uint32_t version, const ImageRange& image) {
    // The host writes into every element (variable values, picture records): it must be writable.
    if (std::string why = image.problem(at, 60, Access::Write); !why.empty())
        return "element at " + hex(at) + " " + why;
    const ElementView view{at};
    const uint32_t raw_kind = read_u32(at);
    if (!known_kind(raw_kind))
        return "element at " + hex(at) + " has unknown kind " + std::to_string(raw_kind);
    const uint32_t size = element_size(view.kind(), version);
    if (size == 0)
        return "element at " + hex(at) + " is of a kind that version " + hex(version) + " records lack";
    if (std::string why = image.problem(at, size, Access::Write); !why.empty())
        return "element at " + hex(at) + " " + why;
    if (const Address failures = view.failures()) {
        size_t n = 0;
        // The end record must be among the first 64: n from 0 to 63 reads a record, 64 gives up.
        // At most 63 real records pass.
        for (Address f = failures;; f += kFailureRecordSize, ++n) {
            if (n == kMaxFailures || !image.holds(f, kFailureRecordSize))
                return "failure list of element at " + hex(at) + " has no end record within " +
                       std::to_string(kMaxFailures) + " records";
            if (read_u32(f) == 0)
                break;
        }
    }
    std::string axis_error;
    switch (view.kind()) {
    case Kind::Needle: {
        const NeedleView needle{{at}};
        if (needle.table_count() == 0 || needle.table_count() > kMaxCalibration)
            return "needle at " + hex(at) + " has " + std::to_string(needle.table_count()) +
                   " calibration entries (from 1 to " + std::to_string(kMaxCalibration) + ")";
        // The count was limited to 256 just above, so this product cannot wrap and make a huge
        // table look small.
        if (!image.holds(needle.table(), needle.table_count() * kCalibrationEntrySize))
            return "calibration table of needle at " + hex(at) + " lies outside the module";
        axis_error = check_axis(at, NeedleView::kAxis, version, image);
        break;
    }
    case Kind::MovingImage:
        axis_error = check_axis(at, MovingImageView::kX, version, image);
        if (axis_error.empty())
            axis_error = check_axis(at, MovingImageView::kY, version, image);
        break;
    case Kind::Slider:
        axis_error = check_axis(at, SliderView::kX, version, image);
        if (axis_error.empty())
            axis_error = check_axis(at, SliderView::kY, version, image);
        break;
    case Kind::Icon:
        if (IconView{{at}}.picture_count() == 0 || IconView{{at}}.picture_count() > kMaxIconPictures)
            return "icon at " + hex(at) + " has " + std::to_string(IconView{{at}}.picture_count()) +
                   " pictures (from 1 to " + std::to_string(kMaxIconPictures) + ")";
        axis_error = check_axis(at, IconView::kAxis, version, image);
        break;
    case Kind::Sprite:
        for (const AxisLayout* axis : {&SpriteView::kX, &SpriteView::kY, &SpriteView::kRotation})
            if (axis_error.empty())
                axis_error = check_axis(at, *axis, version, image);
        break;
    case Kind::StaticImage: break;
    }
    if (!axis_error.empty())
        return "element at " + hex(at) + ": " + axis_error;
    return "";
}

} // namespace

// Goes depth first with a stack of its own, so a deeply nested tree costs no call depth. Entries
// come out parent before child and siblings in list order. On an error `out` keeps the elements
// accepted up to then.
std::string check_tree(Address root, uint32_t version, const ImageRange& image,
                       std::vector<ChainEntry>& out) {
    out.clear();
    if (root == 0)
        return "the root element is missing";
    if (std::string why = image.problem(root, 60, Access::Write); !why.empty())
        return "the root element at " + hex(root) + " " + why;
    if (read_u32(root) != static_cast<uint32_t>(Kind::StaticImage))
        return "the root element is not a static image";
    std::set<Address> seen;
    struct Pending {
        Address element;
        int depth;
    };
    std::vector<Pending> stack{{root, 0}};
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        // An element may be reached just once. This ends cycles, and also refuses an element
        // listed twice: with A and B under the root and B also under A, B is accepted below A and
        // refused as the root's child.
        if (!seen.insert(next.element).second)
            return "the element chain loops back to the element at " + hex(next.element);
        // The root counts too. A gauge's sites in the breadcrumb are sized by kMaxChainElements,
        // also 256, so raising this limit calls for raising that one.
        if (out.size() == kMaxElements)
            return "the element chain has more than " + std::to_string(kMaxElements) + " elements";
        if (std::string why = check_element(next.element, version, image); !why.empty())
            return why;
        out.push_back({next.element, next.depth});
        const Address list = ElementView{next.element}.children();
        if (list == 0)
            continue;
        std::vector<Address> children;
        for (Address entry = list;; entry += 4) {
            if (!image.holds(entry, 4))
                return "child list of element at " + hex(next.element) +
                       " runs out of the module before its end";
            // A list of exactly 64 children passes if its 65th entry is the zero that ends it.
            if (children.size() == kMaxChildren && read_u32(entry) != 0)
                return "child list of element at " + hex(next.element) + " has no end within " +
                       std::to_string(kMaxChildren) + " children";
            const Address child = read_u32(entry);
            if (child == 0)
                break;
            children.push_back(child);
        }
        // Pushed last to first because the stack gives back the newest: children A, B, C then
        // yield A, and all below A, before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, next.depth + 1});
    }
    return "";
}

// Parents and their ends are brackets counted by `open`, and a child has to lie inside one. For
// parent, child, end parent, end the count goes 1, 1, 0 and the list passes.
std::string check_mouse_areas(Address list, const ImageRange& image) {
    if (list == 0)
        return "the mouse-area list is missing";
    int open = 0;
    // One turn more than the limit, so that 1024 areas can still be followed by an end record at
    // index 1024.
    for (size_t i = 0; i <= kMaxMouseAreas; ++i) {
        const Address at = list + static_cast<Address>(i * kMouseAreaSize);
        if (!image.holds(at, kMouseAreaSize))
            return "the mouse-area list runs outside the module";
        const MouseAreaView area{at};
        switch (area.kind()) {
        case AreaParent: ++open; break;
        case AreaChild:
            if (open == 0)
                return "mouse area " + std::to_string(i) + " is a child outside any parent";
            if (std::string why = code_problem(area.function(), image); !why.empty())
                return "mouse area " + std::to_string(i) + ": its mouse function at " + hex(area.function()) +
                       " " + why;
            break;
        case AreaEndParent:
            if (open == 0)
                return "mouse area " + std::to_string(i) + " closes a parent that is not open";
            --open;
            break;
        case AreaEnd:
            if (open != 0)
                return "the mouse-area list ends with " + std::to_string(open) + " parent(s) left open";
            if (i == 0)
                return "the mouse-area list has no outermost area";
            return "";
        default:
            return "mouse area " + std::to_string(i) + " has unknown kind " + std::to_string(area.kind());
        }
        if (i == 0 && area.kind() != AreaParent)
            return "the mouse-area list does not open with the gauge's outermost area";
    }
    return "the mouse-area list has no end within " + std::to_string(kMaxMouseAreas) +
           " areas, the most a list may hold";
}

// `max_length` leaves out the NUL, hence the extra turn: with 3, "abc" passes and "abcd" fails. On
// false, `out` holds the characters read so far.
bool read_text(Address at, const ImageRange& image, size_t max_length, std::string& out) {
    out.clear();
    for (size_t i = 0; i <= max_length; ++i) {
        if (!image.holds(at + static_cast<Address>(i), 1))
            return false;
        const char c = *pointer_to<const char>(at + static_cast<Address>(i));
        if (c == 0)
            return true;
        out.push_back(c);
    }
    return false;
}

std::string check_calibration(const NeedleView& needle) {
    const uint32_t n = needle.table_count();
    // An end that is no number, or an infinity, gives the needle no angle between it and the next.
    for (uint32_t i = 0; i < n; ++i)
        if (!std::isfinite(needle.table_value(i))) {
            char value[16];
            std::snprintf(value, sizeof value, "%g", needle.table_value(i));
            return "calibration entry " + std::to_string(i + 1) + " has the value " + value +
                   ", which no needle can be turned to";
        }
    if (n < 2)
        return "";
    // The first two values set the direction, and equal neighbours fail either way: 5, 5 is not
    // strictly descending at entry 2, and 0, 10, 10 is not strictly ascending at entry 3.
    const bool ascending = needle.table_value(1) > needle.table_value(0);
    for (uint32_t i = 1; i < n; ++i) {
        const double a = needle.table_value(i - 1), b = needle.table_value(i);
        if (ascending ? !(b > a) : !(b < a))
            return "calibration values are not strictly " +
                   std::string(ascending ? "ascending" : "descending") + " at entry " + std::to_string(i + 1);
    }
    return "";
}

} // namespace bench
