// Checking a module gauge by gauge: records, pictures, masks, calibration tables, mouse areas.
#include "bench/tools/check_module.h"

#include <algorithm>
#include <cstdio>

#include "bench/draw/render.h"
#include "bench/host/checks.h"
#include "bench/host/host.h"
#include "bench/host/pe_file.h"

namespace bench {
namespace {

// Findings flow one way: check_module gives ModuleCheck a sink that appends to its report,
// ModuleCheck loads the module and runs a GaugeChecker for the gauge asked for, and the checker
// hands each finding to that sink at once. load() must have returned true before gauges() or
// gauge() is called, since both use the module pointer it sets. A gauge is started and updated
// once before its records are read, so the checks see its state after that update. A BenchError
// thrown on the way becomes a Problem finding.
std::string size_text(const Picture* p) { return std::to_string(p->width) + "x" + std::to_string(p->height); }

// %g drops needless zeros, so whole pixels read (12, 40) and a fraction reads (12.5, 40).
std::string point_text(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", x, y);
    return text;
}

// Goes through the pixels, not the palette: a colour that the palette holds but no pixel uses does
// not count.
bool has_colour(const Picture& p, Rgb colour) {
    for (uint8_t i : p.indices)
        if (p.palette[i] == colour)
            return true;
    return false;
}

// Also looks through the pixels' indices; a picture with no pixels at all counts as transparent.
bool all_transparent(const Picture& p) {
    for (uint8_t i : p.indices)
        if (!(p.palette[i] == kTransparent))
            return false;
    return true;
}

class GaugeChecker {
public:
    // Both arguments are kept as references, so the sink and the gauge must outlive the checker.
    GaugeChecker(const FindingSink& sink, const Gauge& gauge) : sink_(sink), gauge_(gauge) {}

    void run() {
        const GaugeInfo& info = gauge_.info();
        const Module& module = gauge_.module();
        ok("header version 0x" + hex(info.version) + ", " + std::to_string(gauge_.elements().size()) +
           " elements in one chain");
        // The first element of the chain is the background; its size is the face against which the
        // other elements' positions, windows and table points are measured.
        const Picture* background = module.picture(gauge_.elements()[0].view().bitmap());
        // Only version 262 headers are compared. A difference is worth a note, not a problem.
        if (info.version == kVersion262 && info.header.nominal_width() != uint32_t(background->width))
            note("nominal width " + std::to_string(info.header.nominal_width()) +
                 " differs from the background's width " + std::to_string(background->width));
        for (const ElementState& e : gauge_.elements())
            element(e, *background);
        mouse_areas();
    }

private:
    static std::string hex(uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", v);
        return text;
    }
    void add(Level level, const std::string& text) { sink_({gauge_.info().name, level, text}); }
    void ok(const std::string& text) { add(Level::Ok, text); }
    void note(const std::string& text) { add(Level::Note, text); }
    void problem(const std::string& text) { add(Level::Problem, text); }

    // Gathers faults and notes first, then reports: each fault is a Problem line of its own, while
    // the notes join into one summary line. Two faults and three notes give two Problem lines and
    // one Note.
    void element(const ElementState& state, const Picture& background) {
        const Module& module = gauge_.module();
        const ElementView e = state.view();
        const Picture* picture = module.picture(e.bitmap());
        const std::string which = "element " + std::to_string(state.depth) + " " + kind_name(state.kind) +
                                  " bitmap " + std::to_string(e.bitmap()) + " " + size_text(picture);
        // The root is exempt from the transparency and position tests below, as it is the face the
        // others are placed on.
        const bool root = state.depth == 0;
        std::vector<std::string> faults, notes;
        // Both edges count as inside: on a face 200 wide, x = 200 passes and x = 201 does not.
        auto inside_face = [&](double x, double y) {
            return x >= 0 && y >= 0 && x <= background.width && y <= background.height;
        };
        if (!root && all_transparent(*picture))
            faults.push_back("its picture is transparent everywhere");
        if (!root && !inside_face(e.x(), e.y()))
            faults.push_back("its position " + point_text(e.x(), e.y()) + " lies off the background");
        if (e.luminous())
            notes.push_back("luminous: drawn at full brightness at night");
        switch (state.kind) {
        case Kind::StaticImage: break;
        case Kind::Needle: needle(state, *picture, background, faults, notes); break;
        case Kind::MovingImage:
        case Kind::Sprite: windowed(state, *picture, background, faults, notes); break;
        case Kind::Icon: {
            // An icon's pictures have consecutive numbers from its first bitmap: bitmap 40 with 3
            // pictures compares 41 and 42 with 40.
            const uint32_t n = IconView{e}.picture_count();
            for (uint32_t k = 1; k < n; ++k) {
                const Picture* other = module.picture(e.bitmap() + k);
                if (other && (other->width != picture->width || other->height != picture->height))
                    notes.push_back("picture " + std::to_string(e.bitmap() + k) + " is " + size_text(other) +
                                    ", not the size of the first");
            }
            notes.push_back(std::to_string(n) + " pictures from " + std::to_string(e.bitmap()));
            break;
        }
        case Kind::Slider: break;
        }
        for (const std::string& f : faults)
            problem(which + ": " + f);
        std::string summary = which;
        for (const std::string& n : notes)
            summary += "; " + n;
        // With faults the summary is lowered to a note, and it is dropped when there are no notes,
        // because the fault lines already name the element.
        if (faults.empty())
            ok(summary);
        else if (!notes.empty())
            note(summary);
    }

    // Appends to the caller's lists and reports nothing itself, so element() can choose the level
    // of the summary once everything is known.
    void needle(const ElementState& state, const Picture& picture, const Picture& background,
                std::vector<std::string>& faults, std::vector<std::string>& notes) {
        const NeedleView n{state.view()};
        // The pivot has to lie on a pixel, so the width and height themselves are out: in a
        // picture 120 wide the last valid x is 119.
        if (n.offset_x() < 0 || n.offset_y() < 0 || n.offset_x() >= picture.width ||
            n.offset_y() >= picture.height)
            faults.push_back("its pivot " + point_text(n.offset_x(), n.offset_y()) +
                             " lies outside its picture");
        // A reference point of (0, 0) counts as not set and skips the bounds test. A set one may
        // equal the width or height, unlike the pivot, because the right end of the picture is an
        // expected place for it.
        const bool reference_set = n.reference_x() != 0 || n.reference_y() != 0;
        if (reference_set && (n.reference_x() < 0 || n.reference_y() < 0 || n.reference_x() > picture.width ||
                              n.reference_y() > picture.height))
            faults.push_back("its second reference point " + point_text(n.reference_x(), n.reference_y()) +
                             " lies outside its picture");
        // For version 262 the expected point follows from the picture and the pivot: a picture 120
        // wide with its pivot at (10, 8) should have (120, 8). Anything else is only noted.
        if (gauge_.info().version == kVersion262 &&
            (n.reference_x() != picture.width || n.reference_y() != n.offset_y()))
            notes.push_back("its second reference point " + point_text(n.reference_x(), n.reference_y()) +
                            " is not the picture's right end on the pivot's row " +
                            point_text(picture.width, n.offset_y()));
        if (std::string why = check_calibration(n); !why.empty())
            faults.push_back(why);
        // Table points are compared with the needle's position on the face. One on the pivot is a
        // fault, one off the face only a note, since a point out there still gives a direction.
        // Entries are reported counting from 1.
        for (uint32_t i = 0; i < n.table_count(); ++i) {
            const int x = n.table_x(i), y = n.table_y(i);
            if (x == n.x() && y == n.y())
                faults.push_back("calibration entry " + std::to_string(i + 1) +
                                 " lies on the pivot: it gives no direction");
            else if (x < 0 || y < 0 || x > background.width || y > background.height)
                notes.push_back("calibration entry " + std::to_string(i + 1) + " " + point_text(x, y) +
                                " lies off the face");
        }
        // Compares just the first and last values to word the summary; it does not test the order
        // of the entries between. A table of one entry gets neither word.
        const bool ascending = n.table_count() > 1 && n.table_value(n.table_count() - 1) > n.table_value(0);
        char range[96];
        std::snprintf(range, sizeof range, "calibration %u entries, %g to %g%s", n.table_count(),
                      n.table_value(0), n.table_value(n.table_count() - 1),
                      n.table_count() > 1 ? (ascending ? " ascending" : " descending") : "");
        // Put in front of the notes made earlier, so that the summary opens with the calibration
        // range.
        notes.insert(notes.begin(), range);
    }

    void windowed(const ElementState& state, const Picture& picture, const Picture& background,
                  std::vector<std::string>& faults, std::vector<std::string>& notes) {
        const Module& module = gauge_.module();
        const ElementView e = state.view();
        // The mask is found by number, a fixed step past the picture: bitmap 12 with a step of 3
        // has mask 15. Its size is the window's size, so without it none of the later tests can be
        // made and the method returns.
        const Picture* mask = module.picture(e.bitmap() + module.mask_step());
        if (!mask) {
            faults.push_back("its mask " + std::to_string(e.bitmap() + module.mask_step()) + " is missing");
            return;
        }
        notes.push_back("mask " + std::to_string(e.bitmap() + module.mask_step()) + " " + size_text(mask));
        const int left = e.x(), top = e.y();
        // It is the mask that must fit on the face, not the picture, which may be far larger. A
        // mask 60 wide at x = 150 ends at 210 and is a fault on a face 200 wide.
        if (left < 0 || top < 0 || left + mask->width > background.width ||
            top + mask->height > background.height)
            faults.push_back("its window " + size_text(mask) + " at " + point_text(left, top) +
                             " reaches off the background");
        if (!has_colour(*mask, kNearBlack))
            faults.push_back("its mask has no (1, 1, 1) pixel, so none of the picture ever shows");
        // A sprite is done here; only a moving image has the value range for each axis that the
        // rest reads.
        if (state.kind != Kind::MovingImage)
            return;
        const MovingImageView strip{e};
        const double range[2][2] = {{strip.x_min(), strip.x_max()}, {strip.y_min(), strip.y_max()}};
        const int length[2] = {picture.width, picture.height}, window[2] = {mask->width, mask->height};
        const char* axis_name[2] = {"x", "y"};
        for (int a = 0; a < 2; ++a) {
            // An axis moves when its range has two different ends. The picture then travels its
            // length less the window's: a 400 px strip behind a 100 px window moves 300 px over
            // the range, and a strip shorter than the window would make that negative.
            const bool moves = range[a][0] != range[a][1];
            if (moves && length[a] < window[a])
                faults.push_back(std::string("on ") + axis_name[a] + " its strip (" +
                                 std::to_string(length[a]) + " px) is shorter than its window (" +
                                 std::to_string(window[a]) + " px)");
            if (moves) {
                char text[96];
                std::snprintf(text, sizeof text, "%s from %g to %g over %d px", axis_name[a], range[a][0],
                              range[a][1], length[a] - window[a]);
                notes.push_back(text);
            } else if (range[a][0] != 0) {
                // Both ends at 0 pass in silence as an axis not in use; equal ends at another
                // value are worth a note.
                notes.push_back(std::string("its ") + axis_name[a] +
                                " range starts and ends at the same value: it does not move");
            }
        }
    }

    void mouse_areas() {
        // Areas the gauge has registered come first; the header's list is read only when there are
        // none and the version is 2bc.
        Address list = gauge_.mouse_registered() ? gauge_.mouse_areas() : 0;
        if (!list && gauge_.info().version == kVersion2bc)
            list = gauge_.info().header.mouse_areas();
        if (!list) {
            note("registers no mouse areas");
            return;
        }
        // The raw list is checked before mouse_boxes() walks it, and a fault ends the method,
        // since the nesting worked out below needs a well-formed list.
        if (std::string why = check_mouse_areas(list, gauge_.module().file().range()); !why.empty()) {
            problem("mouse areas: " + why);
            return;
        }
        const std::vector<MouseBox> boxes = mouse_boxes(gauge_);
        // Boxes are in drawn pixels, and these factors turn them into background pixels for the
        // messages: a face 200 wide drawn at 100 gives 2, so x = 30 is reported as 60. The fit
        // tests stay in drawn pixels.
        const double sx = double(gauge_.background_width()) / gauge_.drawn_width();
        const double sy = double(gauge_.background_height()) / gauge_.drawn_height();
        int children = 0, silent = 0, outside = 0;
        std::vector<const MouseBox*> parents;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const MouseBox& b = boxes[i];
            // Keeps the stack to the parents that enclose this box, the nearest at the back. For a
            // parent at depth 0, a parent at 1, a child at 2 and a child at 1, the last child
            // drops the parent at 1 and is measured against the one at 0.
            while (!parents.empty() && parents.back()->depth >= b.depth)
                parents.pop_back();
            if (b.kind == AreaChild) {
                ++children;
                if (!b.event_id && !b.function)
                    ++silent;
            }
            if (b.depth > 0) {
                // Relies on each box deeper than 0 having a parent of smaller depth before it in
                // the list, or the stack would be empty here.
                const MouseBox& p = *parents.back();
                const bool empty = b.w <= 0 || b.h <= 0;
                // The 1e-9 absorbs rounding in the sums, so a box flush with its parent's right or
                // bottom edge still fits.
                const bool fits = !empty && b.x >= p.x && b.y >= p.y && b.x + b.w <= p.x + p.w + 1e-9 &&
                                  b.y + b.h <= p.y + p.h + 1e-9;
                // Strict comparisons: a box that merely touches its parent's edge shares no area
                // with it and does not meet it.
                const bool meets =
                    !empty && b.x < p.x + p.w && b.y < p.y + p.h && b.x + b.w > p.x && b.y + b.h > p.y;
                const std::string which = "mouse area " + std::to_string(b.entry) + " (" +
                                          (b.kind == AreaParent ? "parent" : "child") + ") at " +
                                          point_text(b.x * sx, b.y * sy) + " size " +
                                          point_text(b.w * sx, b.h * sy);
                // Clicks reach an area only within its parent: an area partly outside still
                // works where it overlaps, one wholly outside never does.
                if (!fits) {
                    ++outside;
                    if (meets)
                        note(which + " reaches outside its parent, where it takes no clicks");
                    else
                        problem(which +
                                (empty ? " is empty" : " lies outside its parent: no click reaches it"));
                }
            }
            // Pushed after its own tests, so that a parent is measured against the area around it
            // and not itself. The pointers hold because boxes is not changed in the loop.
            if (b.kind == AreaParent)
                parents.push_back(&b);
        }
        if (silent)
            note("mouse areas: " + std::to_string(silent) +
                 " child area(s) send no key event and call no function");
        if (!outside)
            ok("mouse areas: " + std::to_string(boxes.size()) + " area(s), " + std::to_string(children) +
               " active, balanced and inside the gauge");
    }

    const FindingSink& sink_;
    const Gauge& gauge_;
};

} // namespace

int CheckReport::problems() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return f.level == Level::Problem; }));
}

ModuleCheck::ModuleCheck(const std::string& path, FindingSink sink)
    : path_(path), sink_(std::move(sink)), host_(std::make_unique<Host>()) {}

ModuleCheck::~ModuleCheck() = default;

bool ModuleCheck::load(bool quietly) {
    try {
        module_ = &host_->load(path_);
    } catch (const BenchError& e) {
        sink_({"", Level::Problem, e.what()});
        return false;
    }
    // The quiet return comes before the DLL flag test too, so a check taken up again does not
    // repeat that finding either.
    if (quietly)
        return true;
    sink_({"", Level::Ok, "loads: " + std::to_string(module_->gauges().size()) + " gauge(s)"});
    // A Windows loader takes a file without the DLL flag for a program, whatever it exports.
    std::string error;
    // A missing flag is a problem but not a failed load: the module is loaded in this host by now,
    // so true is returned and its gauges are still checked.
    if (const std::optional<PeFile> pe = read_pe_file(path_, error); pe && !pe->is_dll)
        sink_(
            {"", Level::Problem,
             "its PE header does not mark it a DLL (flag 0x2000): a panel system's loader would not take it "
             "for a module"});
    return true;
}

const std::vector<GaugeInfo>& ModuleCheck::gauges() const { return module_->gauges(); }

void ModuleCheck::gauge(size_t index) {
    const GaugeInfo& info = module_->gauges()[index];
    try {
        Gauge& gauge = host_->start(*module_, info.name);
        host_->update(gauge);
        GaugeChecker(sink_, gauge).run();
        host_->kill(gauge);
    } catch (const BenchError& e) {
        sink_({info.name, Level::Problem, e.what()});
    }
}

CheckReport check_module(const std::string& path) {
    CheckReport report{path, {}};
    // The sink writes into the local report by reference, in module order. If loading fails, the
    // report holds just that one finding.
    ModuleCheck check(path, [&](const Finding& f) { report.findings.push_back(f); });
    if (check.load())
        for (size_t i = 0; i < check.gauges().size(); ++i)
            check.gauge(i);
    return report;
}

} // namespace bench
