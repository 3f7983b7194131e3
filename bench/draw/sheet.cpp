// Contact sheets: frames at calibration values and along tapes, and the drawn pointer measured.
#include "bench/draw/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "bench/host/needle.h"
#include "bench/host/strip.h"

namespace bench {
namespace {

// Turns a gauge's current element states into a sheet of variations on them. Needles and moving
// images are first gathered with their twins into Groups, and each Group is filled with Frames:
// full copies of the states in which just the group's values are replaced, so the gauge itself
// stays as it was. Needle frames at table entries are also measured on the drawn pixels, which
// yields the report and the points. After that the Groups alone decide the size of the sheet, and
// a second pass over them renders, scales, marks and labels each Frame.
constexpr int kColumns = 5;
constexpr int kMargin_px = 16;
constexpr int kGap_px = 12;
constexpr int kHeadingScale = 2;
constexpr int kLabelScale = 2;
constexpr int kMarkRadius_px = 5;
// Four steps make five frames, the same as kColumns, so one axis of a tape fills exactly one row
// of cells.
constexpr int kTapeSteps = 4;        // frames at the ends and three inner values
constexpr double kPointerFrom = 0.4; // measure the pointer from this share of its length ...
constexpr double kPointerTo = 1.05;  // ... to just past its tip
constexpr Rgba kSheetGround = opaque(0x1b1c1e);
constexpr Rgba kHeading = opaque(0xf0eee6);
constexpr Rgba kLabel = opaque(0xc8c6be);
constexpr Rgba kTipMark = opaque(0x20e0ff);
constexpr Rgba kTableMark = opaque(0xff40c0);

double radians(double deg) { return deg * std::numbers::pi / 180.0; }

struct Frame {
    std::vector<ElementState> states;
    std::string label;
    // Says that axis is filled in and its tip gets a mark; tape frames leave it false.
    bool needle = false;
    NeedleAxis axis{};
    // In background pixels at 1:1, and meaningful only where table_point is set: frames halfway
    // between two entries have no point of their own.
    int table_x = 0, table_y = 0;
    bool table_point = false;
};

struct Group {
    std::string title;
    std::vector<Frame> frames;
};

// Compares the pivot and the whole table exactly, but not the bitmap, so needles with different
// pictures on the same dial still count as twins.
bool same_needle(const ElementState& a, const ElementState& b) {
    const NeedleView x{a.view()}, y{b.view()};
    // The counts have to match before the loop runs, since it uses one index for both tables.
    if (x.x() != y.x() || x.y() != y.y() || x.table_count() != y.table_count())
        return false;
    for (uint32_t i = 0; i < x.table_count(); ++i)
        if (x.table_x(i) != y.table_x(i) || x.table_y(i) != y.table_y(i) ||
            x.table_value(i) != y.table_value(i))
            return false;
    return true;
}

// The place and both value ranges decide; bitmap and window size are not compared.
bool same_strip(const ElementState& a, const ElementState& b) {
    const MovingImageView x{a.view()}, y{b.view()};
    return x.x() == y.x() && x.y() == y.y() && x.x_min() == y.x_min() && x.x_max() == y.x_max() &&
           x.y_min() == y.y_min() && x.y_max() == y.y_max();
}

// %g keeps six significant digits, so 0.5 stays "0.5" while 1234567 becomes "1.23457e+06".
std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The needle's twins (itself included): every needle at its place with its table.
std::vector<size_t> members(const std::vector<ElementState>& states, size_t index,
                            bool (*same)(const ElementState&, const ElementState&)) {
    // Indices come out in ascending order. The kind is tested before same is called, because same
    // reads both elements through the view of one kind.
    std::vector<size_t> out;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].kind == states[index].kind && same(states[i], states[index]))
            out.push_back(i);
    return out;
}

// The member that shows: the first one not hidden, else the element itself.
size_t shown(const std::vector<ElementState>& states, const std::vector<size_t>& group, size_t fallback) {
    for (size_t i : group)
        if (!states[i].view().hidden())
            return i;
    return fallback;
}

// Direction of the pointer's pixels from the pivot: the line through the pivot that best fits
// them (by coverage), between kPointerFrom and kPointerTo of the pointer's length.
double measure_angle_deg(const Image& alone, const NeedleAxis& axis) {
    // Works in the axis's own frame: along is a pixel's distance out from the pivot, the cross
    // product its offset to the side. Least squares through the pivot gives the slope as sum(w *
    // side * along) / sum(w * along * along), and its arctangent is added to the computed angle.
    // Pixels at 50 and 100 with offsets 0.5 and 1 give 125 / 12500 = 0.01, a turn of about 0.57
    // degrees.
    const double length = std::hypot(axis.tip_x - axis.pivot_x, axis.tip_y - axis.pivot_y);
    // An axis this short has no usable direction, and a zero length would divide by zero below.
    if (length < 1)
        return axis.angle_deg;
    const double ux = (axis.tip_x - axis.pivot_x) / length, uy = (axis.tip_y - axis.pivot_y) / length;
    double along2 = 0, cross_along = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            const double w = alone.at(x, y).a;
            if (w == 0)
                continue;
            const double dx = x - axis.pivot_x, dy = y - axis.pivot_y;
            const double along = dx * ux + dy * uy;
            // With a length of 100, pixels from 40 to 105 count. A tail behind the pivot has a
            // negative along and drops out here too.
            if (along < kPointerFrom * length || along > kPointerTo * length)
                continue;
            along2 += w * along * along;
            cross_along += w * (ux * dy - uy * dx) * along;
        }
    // No pixel lay in the measured stretch, so the computed angle stands in and 0 / 0 is avoided.
    if (along2 == 0)
        return axis.angle_deg;
    return axis.angle_deg + std::atan(cross_along / along2) * 180.0 / std::numbers::pi;
}

// Treats the pointer as a ray from the pivot, not as a full line. With the pivot at (0, 0) and
// angle 0, the point (30, 4) is 4 away, but (-3, 4) lies behind and is 5 away.
double distance_to_axis(double px, double py, double angle_deg, double tx, double ty) {
    const double vx = std::cos(radians(angle_deg)), vy = std::sin(radians(angle_deg));
    const double wx = tx - px, wy = ty - py;
    if (wx * vx + wy * vy < 0)
        return std::hypot(wx, wy); // behind the pivot: the pointer points away from it
    return std::fabs(vx * wy - vy * wx);
}

} // namespace

Sheet contact_sheet(Renderer& renderer, const Gauge& gauge, double scale) {
    Sheet sheet;
    const std::vector<ElementState>& now = gauge.elements();
    const Module& module = gauge.module();
    std::vector<Group> groups;
    // Set for a whole group at once, so that a twin met later does not start the same group again.
    std::vector<bool> done(now.size(), false);
    char line[256];

    for (size_t index = 0; index < now.size(); ++index) {
        const ElementState& element = now[index];
        if (done[index] || (element.kind != Kind::Needle && element.kind != Kind::MovingImage))
            continue;
        const bool is_needle = element.kind == Kind::Needle;
        const std::vector<size_t> group = members(now, index, is_needle ? same_needle : same_strip);
        for (size_t i : group)
            done[i] = true;
        std::string title = "element " + std::to_string(element.depth);
        // Starts at 1 because group[0] is the element already named; depths 4 and 7 read "element
        // 4/7".
        for (size_t i = 1; i < group.size(); ++i)
            title += "/" + std::to_string(now[group[i]].depth);
        title += std::string(" ") + kind_name(element.kind) + ", bitmap " +
                 std::to_string(element.view().bitmap());

        if (is_needle) {
            const NeedleView needle{element.view()};
            const NeedleScale dial = needle_scale(needle);
            Group g{title + ", pivot (" + std::to_string(needle.x()) + ", " + std::to_string(needle.y()) +
                        ")",
                    {}};
            std::snprintf(line, sizeof line, "\"%s\" %s\n  %5s  %-12s %-12s %-18s %s\n",
                          gauge.info().name.c_str(), g.title.c_str(), "entry", "value", "table point",
                          "drawn tip", "off axis");
            sheet.report += line;
            for (uint32_t i = 0; i < needle.table_count(); ++i) {
                // Half 0 is the entry itself, half 1 the midpoint to the next entry. The last
                // entry has no next, so a table of 3 gives 5 frames.
                for (int half = 0; half < 2; ++half) {
                    if (half == 1 && i + 1 == needle.table_count())
                        break;
                    const double value = half == 0 ? needle.table_value(i)
                                                   : (needle.table_value(i) + needle.table_value(i + 1)) / 2;
                    Frame f{now,
                            number_text(value) +
                                (half == 0 ? "  entry " + std::to_string(i + 1) : "  between"),
                            true};
                    // Every twin gets the value, whichever of them is hidden. The angle is worked
                    // out here as well, since the frame is drawn straight from these states
                    // without a host update.
                    for (size_t m : group) {
                        f.states[m].value[0] = value;
                        f.states[m].needle_deg = fold_deg(dial.angle_deg(value));
                        f.states[m].updated = true;
                    }
                    const ElementState& drawn = f.states[shown(f.states, group, index)];
                    f.axis = needle_axis(module, drawn);
                    if (half == 0) {
                        f.table_point = true;
                        f.table_x = needle.table_x(i);
                        f.table_y = needle.table_y(i);
                        // Drawn alone on a transparent ground, so alpha belongs to the pointer and
                        // nothing else, and at the background's size, so its pixels share
                        // coordinates with the axis and the table point.
                        const Image alone = renderer.element_alone(gauge, drawn, {});
                        SheetPoint p{element.depth,
                                     static_cast<int>(i + 1),
                                     value,
                                     f.table_x,
                                     f.table_y,
                                     f.axis,
                                     0,
                                     0};
                        p.drawn_angle_deg = measure_angle_deg(alone, f.axis);
                        // Uses the angle measured from the pixels rather than the computed one, so
                        // a pointer that sits askew in its own picture shows up in the distance.
                        p.off_axis_px = distance_to_axis(f.axis.pivot_x, f.axis.pivot_y, p.drawn_angle_deg,
                                                         f.table_x, f.table_y);
                        const std::string table =
                            "(" + std::to_string(f.table_x) + ", " + std::to_string(f.table_y) + ")";
                        char tip[48];
                        std::snprintf(tip, sizeof tip, "(%.1f, %.1f)", f.axis.tip_x, f.axis.tip_y);
                        // The mark tests the unrounded distance: 1.004 prints as 1.00 px and still
                        // carries OFF.
                        std::snprintf(line, sizeof line, "  %5d  %-12g %-12s %-18s %.2f px%s\n", p.entry,
                                      value, table.c_str(), tip, p.off_axis_px,
                                      p.off_axis_px > 1.0 ? "  OFF" : "");
                        sheet.report += line;
                        sheet.points.push_back(p);
                    }
                    g.frames.push_back(std::move(f));
                }
            }
            groups.push_back(std::move(g));
            continue;
        }

        const MovingImageView strip{element.view()};
        const Picture* picture = module.picture(strip.bitmap());
        const double range[2][2] = {{strip.x_min(), strip.x_max()}, {strip.y_min(), strip.y_max()}};
        // Ordered like range, x then y, so that a picks the matching pair.
        const int length[2] = {picture->width, picture->height};
        for (int a = 0; a < 2; ++a) {
            const double lo = range[a][0], hi = range[a][1];
            // An axis without a range has nothing to step through; a strip with neither axis
            // ranged adds no group.
            if (lo == hi)
                continue;
            Group g{title + (a == 0 ? ", x " : ", y ") + number_text(lo) + " to " + number_text(hi), {}};
            for (int step = 0; step <= kTapeSteps; ++step) {
                // The product is a double before the division, so no step is cut to an integer: 0
                // to 200 gives 0, 50, 100, 150, 200. A range that runs downward works the same
                // way.
                const double value = lo + (hi - lo) * step / kTapeSteps;
                Frame f{now, std::string(a == 0 ? "x " : "y ") + number_text(value)};
                for (size_t m : group) {
                    ElementState& s = f.states[m];
                    // Only axis a changes; the other keeps its current value and offset.
                    s.value[a] = value;
                    // The travel is the picture's length less the member's own window: a length of
                    // 400 behind a window of 100 leaves 300 pixels.
                    s.strip_offset_px[a] =
                        strip_offset_px(value, lo, hi, length[a] - s.window_px[a], s.strip_offset_px[a]);
                }
                g.frames.push_back(std::move(f));
            }
            groups.push_back(std::move(g));
        }
    }
    // Without a group there is no report and no point either, so the sheet goes back as
    // constructed.
    if (groups.empty())
        return sheet;

    const int frame_w = static_cast<int>(std::lround(gauge.background_width() * scale));
    const int frame_h = static_cast<int>(std::lround(gauge.background_height() * scale));
    const int label_h = Image::text_height(kLabelScale) + 6;
    const int heading_h = Image::text_height(kHeadingScale) + 10;
    const int cell_w = frame_w + kGap_px, cell_h = frame_h + label_h + kGap_px;
    // Adds up the same steps by which y advances in the drawing loop below; a change to one must
    // be made in the other, or the rows no longer fit the image.
    int columns = 1, height = kMargin_px + heading_h;
    for (const Group& g : groups) {
        const int n = static_cast<int>(g.frames.size());
        columns = std::max(columns, std::min(kColumns, n));
        // Rounds the rows up: 7 frames give (7 + 4) / 5 = 2. The integer division has to come
        // before the multiplication by cell_h.
        height += heading_h + (n + kColumns - 1) / kColumns * cell_h;
    }
    // Each cell carries a gap on its right, and the last one is taken off: three columns of 112
    // give 32 + 336 - 12 = 356.
    const int width = std::max(2 * kMargin_px + columns * cell_w - kGap_px,
                               2 * kMargin_px + Image::text_width(gauge.info().name, kHeadingScale));
    sheet.image = Image(width, height + kMargin_px, kSheetGround);
    int y = kMargin_px;
    sheet.image.text(kMargin_px, y, "\"" + gauge.info().name + "\"  calibration sheet", kHeadingScale,
                     kHeading);
    y += heading_h;
    for (const Group& g : groups) {
        sheet.image.text(kMargin_px, y, g.title, kHeadingScale, kHeading);
        y += heading_h;
        for (size_t i = 0; i < g.frames.size(); ++i) {
            const Frame& f = g.frames[i];
            const int fx = kMargin_px + static_cast<int>(i % kColumns) * cell_w;
            const int fy = y + static_cast<int>(i / kColumns) * cell_h;
            // Rendered at 1:1 and then scaled. The marks are put on afterwards, so they keep their
            // pixel size, and their background coordinates need the factor scale.
            Image picture = resample(renderer.native(gauge, f.states, {}), frame_w, frame_h);
            if (f.table_point)
                picture.mark(f.table_x * scale, f.table_y * scale, kMarkRadius_px, kTableMark);
            // Drawn after the table mark and with a smaller radius, 3 against 5, since the two
            // fall on the same spot when the needle meets its table point.
            if (f.needle)
                picture.mark(f.axis.tip_x * scale, f.axis.tip_y * scale, kMarkRadius_px - 2, kTipMark);
            sheet.image.draw(picture, fx, fy);
            // Table entries are labelled in the brighter heading colour; in-between and tape
            // frames get the duller one.
            sheet.image.text(fx, fy + frame_h + 4, f.label, kLabelScale, f.table_point ? kHeading : kLabel);
        }
        y += static_cast<int>((g.frames.size() + kColumns - 1) / kColumns) * cell_h;
    }
    return sheet;
}

} // namespace bench
