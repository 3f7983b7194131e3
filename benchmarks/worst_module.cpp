// The largest module the bench takes, for the benchmark of its passes over records: 255 gauges of 1024 areas.
#include <array>

#include "framework/descriptor.h"
#include "framework/elements.h"
#include "framework/elements_2bc.h"
#include "framework/lifecycle_2bc.h"

using namespace gauge;

namespace worst {

inline constexpr size_t kGauges = 255;      // the most a module may list
inline constexpr size_t kAreas = 1024;      // the most a mouse-area list holds before its end
inline constexpr PictureSize kFace = {200, 276, 276}; // the angle-of-attack dial, borrowed
// 32 boxes of 8 px after a 10 px inset end at 266, inside the 276 px face. The 1022 children take
// 32 rows, the last one 30 boxes long, so the grid fits in height too.
inline constexpr int kColumns = 32;         // of the children's grid
inline constexpr int kBox_px = 8;
inline constexpr int kInset_px = 10;
inline constexpr uint32_t kSwitchFlags = 0x20000000;
inline constexpr size_t kNameBytes = 12;

uint32_t GAUGE_CALL on_click(int32_t*, uint32_t) { return 0; }

// The outermost area, its children in a grid of small boxes, each with a mouse function, its end.
constexpr std::array<MouseArea, kAreas + 1> make_areas() {
    std::array<MouseArea, kAreas + 1> areas{};
    areas[0] = kAreaWholeGauge;
    // Fills indices 1 to 1022. Index 0 opens the parent and 1023 closes it, and the list's end
    // goes in the extra slot at 1024.
    for (size_t i = 1; i + 1 < kAreas; ++i) {
        // Counts children from 0: k = 33 is column 1, row 1, so its box starts at (18, 18).
        const int k = static_cast<int>(i - 1);
        areas[i] = area(AreaChild, kInset_px + k % kColumns * kBox_px, kInset_px + k / kColumns * kBox_px, kBox_px,
                        kBox_px, 5, 0, kSwitchFlags, 0, on_click);
    }
    areas[kAreas - 1] = kAreaEndParent;
    areas[kAreas] = kAreaEnd;
    return areas;
}

constexpr std::array<std::array<char, kNameBytes>, kGauges> make_names() {
    std::array<std::array<char, kNameBytes>, kGauges> names{};
    for (size_t i = 0; i < kGauges; ++i) {
        // The number is padded to three digits: i = 41 gives "Gauge 042".
        const char text[] = {'G', 'a', 'u', 'g', 'e', ' ', char('0' + (i + 1) / 100), char('0' + (i + 1) / 10 % 10),
                             char('0' + (i + 1) % 10), 0};
        // Copies 10 bytes, the ending zero included. The other two of the 12 stay zero from the
        // initialiser.
        for (size_t k = 0; k < sizeof text; ++k)
            names[i][k] = text[k];
    }
    return names;
}

// Headers point to roots, roots to faces and faces back to headers. Declaring all three first lets
// the builders take addresses in that ring before the definitions.
extern std::array<GaugeHeader2bc, kGauges> headers;
extern std::array<StaticImage2bc, kGauges> faces;
extern std::array<ElementHead*, kGauges> roots;

// Reads the array when called, so it can stand before the definition of roots.
ElementHead* first_root() { return roots[0]; }
using Routines = SharedLifecycle2bc<first_root>;

constexpr std::array<StaticImage2bc, kGauges> make_faces() {
    std::array<StaticImage2bc, kGauges> all{};
    for (size_t i = 0; i < kGauges; ++i)
        all[i] = static_image_2bc(kFace, {0, 0}, {&headers[i].header, nullptr, 0x1});
    return all;
}

constexpr std::array<ElementHead*, kGauges> make_roots() {
    std::array<ElementHead*, kGauges> all{};
    for (size_t i = 0; i < kGauges; ++i)
        all[i] = &faces[i].head;
    return all;
}

// One list serves all 255 headers, so a change to an entry shows in every gauge.
constinit std::array<MouseArea, kAreas + 1> mouse_areas = make_areas();
constinit std::array<std::array<char, kNameBytes>, kGauges> names = make_names();
constinit std::array<StaticImage2bc, kGauges> faces = make_faces();
constinit std::array<ElementHead*, kGauges> roots = make_roots();

// Each header gets its own name and the address of its own slot in roots, not the element pointer
// held there.
constexpr std::array<GaugeHeader2bc, kGauges> make_headers() {
    std::array<GaugeHeader2bc, kGauges> all{};
    for (size_t i = 0; i < kGauges; ++i)
        all[i] = header_2bc<Routines>(names[i].data(), &roots[i], kFace.width_px, mouse_areas.data(), nullptr);
    return all;
}
constinit std::array<GaugeHeader2bc, kGauges> headers = make_headers();

constexpr ModuleDescriptor<kGauges> make_descriptor() {
    ModuleDescriptor<kGauges> d{kDescriptorSignature, module_noop, module_noop, {0, 0, 0}, {}};
    for (size_t i = 0; i < kGauges; ++i)
        d.gauges[i] = &headers[i].header;
    // The gauge list has one slot beyond the count, for the null that ends it.
    d.gauges[kGauges] = nullptr;
    return d;
}

} // namespace worst

// The count given here must match the builder's, since it is part of the descriptor's type.
GAUGE_LINKAGE(worst::kGauges) = worst::make_descriptor();
