// Reading panel layouts and drawing a whole panel.
#include "bench/draw/layout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "bench/host/files.h"
#include "bench/host/text_lines.h"

namespace bench {

#if defined(_WIN32)
// A layout names its modules without a suffix and module_file() adds this one, so the same layout
// works on either platform.
const char* const kModuleSuffix = ".dll";
#else
const char* const kModuleSuffix = ".so";
#endif

namespace {

// Reads the words of one statement and words its errors. It only refers to the path and the line,
// so it must not outlive either.
struct Reader {
    const std::string& path;
    const TextLine& line;

    // Throws with the layout's path and line in front. Being noreturn, it lets the checks below go
    // on to use a value as soon as it has passed.
    [[noreturn]] void fail(const std::string& why) const {
        throw BenchError(path + ":" + std::to_string(line.number) + ": " + why);
    }
    // Word i as a whole number from lo to hi, both included. It checks for itself that the word is
    // there, so it may be called before the statement's length is checked.
    int whole(size_t i, const char* what, int lo, int hi) const {
        if (i >= line.words.size())
            fail(std::string("the ") + what + " is missing");
        const auto v = parse_whole(line.words[i]);
        if (!v || *v < lo || *v > hi)
            fail(std::string("the ") + what + " \"" + echo(line.words[i]) + "\" is not a whole number from " +
                 std::to_string(lo) + " to " + std::to_string(hi));
        // The range has been checked by now, so the cast cannot change the value.
        return static_cast<int>(*v);
    }
};

const char* const kGaugeForm = "gauge MODULE \"GAUGE NAME\" at X Y [width W]";
const char* const kWindowForm = "window NAME at X Y size W H event ID [closed]";

// Shared edges count as inside: a gauge 100 wide at x = 0 fits a window 100 wide at x = 0.
bool inside(const LayoutWindow& window, int x_px, int y_px, int w_px, int h_px) {
    return x_px >= window.x_px && y_px >= window.y_px && x_px + w_px <= window.x_px + window.width_px &&
           y_px + h_px <= window.y_px + window.height_px;
}

// A box of the panel: x0, y0 inside, x1, y1 past it.
struct Rect {
    int x0, y0, x1, y1;
};

// Intervals [y0, y1) kept in a segment tree over the given ends, each at the tree's nodes that
// cover it together, so that those meeting an interval are found in steps of the tree's height
// for each one found.
class IntervalSet {
public:
    // Leaf i stands for the stretch from ends_[i] to ends_[i + 1]. The leaves are rounded up to a
    // power of two, so that node n has children 2n and 2n + 1, the root being 1 and slot 0 unused.
    // Ends 0, 10 and 30 give 4 leaves, and the interval [0, 30) covers leaves 0 and 1, which is
    // node 2 alone.
    explicit IntervalSet(std::vector<int> ends) : ends_(std::move(ends)) {
        std::sort(ends_.begin(), ends_.end());
        ends_.erase(std::unique(ends_.begin(), ends_.end()), ends_.end());
        leaves_ = 1;
        while (leaves_ < ends_.size())
            leaves_ *= 2;
        kept_.resize(2 * leaves_);
        count_.assign(2 * leaves_, 0);
    }
    void add(int id, int y0, int y1) { change(id, y0, y1, true); }
    // Takes the same ends the interval was added with: they lead to the same nodes, where its
    // entries are then found.
    void remove(int id, int y0, int y1) { change(id, y0, y1, false); }
    // Calls `found` with each interval kept that meets [y0, y1), once each.
    template <typename F> void meeting(int y0, int y1, F&& found) {
        // A new stamp makes all the marks in seen_ out of date at once, with nothing to clear. The
        // first query uses 1, so the initial 0 means not yet found.
        ++stamp_;
        visit(1, 0, leaves_, leaf(y0), leaf(y1), found);
    }

private:
    // Exact only for a y among the ends given to the constructor; another value would move up to
    // the next end.
    size_t leaf(int y) const {
        return size_t(std::lower_bound(ends_.begin(), ends_.end(), y) - ends_.begin());
    }
    void change(int id, int y0, int y1, bool adding) {
        // The per-interval tables grow with the largest id used, so ids should be small indices.
        if (size_t(id) >= places_.size()) {
            places_.resize(size_t(id) + 1);
            seen_.resize(size_t(id) + 1, 0);
        }
        cover(1, 0, leaves_, leaf(y0), leaf(y1), id, adding);
    }
    // The node spans leaves [lo, hi). If the interval misses it, nothing happens; if the interval
    // covers it whole, the id is kept here and the descent stops; otherwise both halves are tried.
    // With 4 leaves, [1, 4) ends up at node 5 (leaf 1) and node 3 (leaves 2 and 3).
    void cover(size_t node, size_t lo, size_t hi, size_t from, size_t to, int id, bool adding) {
        if (to <= lo || hi <= from)
            return;
        if (from <= lo && hi <= to) {
            std::vector<int>& here = kept_[node];
            if (adding) {
                // The slot is noted so that removal goes straight to the entry instead of
                // searching the node's list.
                places_[size_t(id)].push_back({node, here.size()});
                here.push_back(id);
            } else {
                // The last one takes its place.
                auto& mine = places_[size_t(id)];
                const auto at =
                    std::find_if(mine.begin(), mine.end(), [&](const auto& p) { return p.first == node; });
                const size_t slot = at->second;
                mine.erase(at);
                const int moved = here.back();
                here[slot] = moved;
                here.pop_back();
                // The interval moved into the gap must learn its new slot, or its own removal
                // later would take out another one. When the removed entry was the last, nothing
                // moved.
                if (moved != id)
                    for (auto& p : places_[size_t(moved)])
                        if (p.first == node)
                            p.second = slot;
            }
            // Halving the number leads to the parent, and from the root to 0, which ends the loop.
            // The counts on this path let visit() skip subtrees that keep nothing.
            for (size_t up = node; up >= 1; up /= 2)
                count_[up] += adding ? 1 : -1;
            return;
        }
        const size_t mid = (lo + hi) / 2;
        cover(2 * node, lo, mid, from, to, id, adding);
        cover(2 * node + 1, mid, hi, from, to, id, adding);
    }
    template <typename F> void visit(size_t node, size_t lo, size_t hi, size_t from, size_t to, F& found) {
        if (to <= lo || hi <= from || count_[node] == 0)
            return;
        // An interval kept here covers the node's whole span, and the span meets the query, so it
        // needs no comparison of ends. It may be kept at several nodes, hence the stamp that
        // reports it once.
        for (int id : kept_[node])
            if (seen_[size_t(id)] != stamp_) {
                seen_[size_t(id)] = stamp_;
                found(id);
            }
        if (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            // A node wholly inside the interval has all its intervals meet it: its children too.
            const bool inside = from <= lo && hi <= to;
            visit(2 * node, lo, mid, inside ? lo : from, inside ? hi : to, found);
            visit(2 * node + 1, mid, hi, inside ? lo : from, inside ? hi : to, found);
        }
    }
    std::vector<int> ends_;
    size_t leaves_ = 1;
    // The ids kept at each node, in no particular order, since removal fills gaps from the back.
    std::vector<std::vector<int>> kept_;
    std::vector<int> count_; // intervals kept at a node and below it
    // For each id, the nodes that keep it and its slot in each one's list; it must agree with
    // kept_ after each change.
    std::vector<std::vector<std::pair<size_t, size_t>>> places_;
    // For each id, the stamp of the last query that reported it.
    std::vector<uint32_t> seen_;
    uint32_t stamp_ = 0;
};

// Each pair of a window and a gauge whose boxes meet, by a sweep along x: a box that begins
// meets the boxes of the other kind already begun and not yet ended that it meets along y.
// Takes time in the boxes and the pairs found, times the height of the trees.
std::vector<std::pair<size_t, size_t>> meeting_pairs(const std::vector<Rect>& windows,
                                                     const std::vector<Rect>& gauges) {
    // Both sets are built over the ends of both kinds of box, because each is asked about boxes of
    // the other kind and leaf() needs to find their ends too.
    std::vector<int> ends;
    for (const auto* boxes : {&windows, &gauges})
        for (const Rect& r : *boxes) {
            ends.push_back(r.y0);
            ends.push_back(r.y1);
        }
    IntervalSet open_windows(ends), open_gauges(ends);
    // At one x, ends come before beginnings (the boxes are half open) and windows begin first.
    struct Event {
        int x;
        int order; // 0 an end, 1 a window's beginning, 2 a gauge's
        // For a beginning, the box's own index. For an end, twice the index, plus 1 for a gauge:
        // the end of gauge 3 carries 7, that of window 3 carries 6.
        size_t index;
    };
    std::vector<Event> events;
    // Boxes without area are left out here and below; they meet nothing.
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i].x0 < windows[i].x1 && windows[i].y0 < windows[i].y1)
            events.insert(events.end(), {{windows[i].x0, 1, i}, {windows[i].x1, 0, 2 * i}});
    for (size_t i = 0; i < gauges.size(); ++i)
        if (gauges[i].x0 < gauges[i].x1 && gauges[i].y0 < gauges[i].y1)
            events.insert(events.end(), {{gauges[i].x0, 2, i}, {gauges[i].x1, 0, 2 * i + 1}});
    // The order matters at shared edges: a window ending at x = 100 is closed before a gauge
    // beginning at 100 looks for it, so boxes that only touch make no pair.
    std::sort(events.begin(), events.end(),
              [](const Event& a, const Event& b) { return a.x != b.x ? a.x < b.x : a.order < b.order; });
    std::vector<std::pair<size_t, size_t>> pairs; // window, gauge
    for (const Event& e : events) {
        if (e.order == 0) {
            const bool gauge = e.index % 2;
            const Rect& r = gauge ? gauges[e.index / 2] : windows[e.index / 2];
            (gauge ? open_gauges : open_windows).remove(static_cast<int>(e.index / 2), r.y0, r.y1);
        } else if (e.order == 1) {
            const Rect& r = windows[e.index];
            // A box first looks among the open boxes of the other kind, then joins its own set. A
            // pair is therefore reported once, when the later of the two begins.
            open_gauges.meeting(r.y0, r.y1, [&](int g) { pairs.push_back({e.index, size_t(g)}); });
            open_windows.add(static_cast<int>(e.index), r.y0, r.y1);
        } else {
            const Rect& r = gauges[e.index];
            open_windows.meeting(r.y0, r.y1, [&](int w) { pairs.push_back({size_t(w), e.index}); });
            open_gauges.add(static_cast<int>(e.index), r.y0, r.y1);
        }
    }
    return pairs;
}

} // namespace

// Goes through the statements once, in order, and throws at the first one that is wrong. The size
// has to come before gauges and windows, since windows are checked against it as they are read.
Layout parse_layout(const std::string& text, const std::string& path) {
    Layout layout;
    layout.path = path;
    bool sized = false;
    // The line that placed each gauge, by module and gauge name, for the message about a second
    // placing.
    std::map<std::pair<std::string, std::string>, int> placed;
    std::unordered_map<std::string, int> window_lines; // the line that gives each window's name
    for (const TextLine& line : split_lines(text, path)) {
        const Reader r{path, line};
        const std::string& statement = line.words[0];
        if (statement == "panel") {
            if (sized)
                r.fail("the panel's size is given twice");
            if (!layout.gauges.empty())
                r.fail("the panel's size must come before its gauges");
            // The numbers are read before the words are counted, so "panel 800" is told that its
            // height is missing, while a word too many gets the statement's form.
            layout.width_px = r.whole(1, "panel width", 1, kMaxPanelSide_px);
            layout.height_px = r.whole(2, "panel height", 1, kMaxPanelSide_px);
            if (line.words.size() != 3)
                r.fail("expected: panel WIDTH HEIGHT");
            if (std::string why = picture_size_problem(layout.width_px, layout.height_px); !why.empty())
                r.fail("the panel " + std::to_string(layout.width_px) + "x" +
                       std::to_string(layout.height_px) + " " + why);
            sized = true;
        } else if (statement == "colour" || statement == "color") {
            const std::string hex = line.words.size() == 2 ? line.words[1] : "";
            // Only the full form of 0x and six digits is taken, so a short value such as 0xFF is
            // refused rather than read as a blue. 0x336699 becomes r 0x33, g 0x66 and b 0x99.
            const auto v = hex.size() == 8 && hex.rfind("0x", 0) == 0 ? parse_whole(hex) : std::nullopt;
            if (!v)
                r.fail("expected: colour 0xRRGGBB");
            layout.colour = opaque(static_cast<uint32_t>(*v));
        } else if (statement == "gauge") {
            if (!sized)
                r.fail("the panel's size (panel WIDTH HEIGHT) must come first");
            const auto& w = line.words;
            // Six words without a width, eight with one; a quoted gauge name is a single word.
            if (w.size() != 6 && w.size() != 8)
                r.fail(std::string("expected: ") + kGaugeForm);
            if (w[3] != "at" || (w.size() == 8 && w[6] != "width"))
                r.fail(std::string("expected: ") + kGaugeForm);
            // Negative positions pass here, and open_panel() refuses them once the gauge's drawn
            // size is known. Width 0 means that none was given, which a written width cannot be
            // mistaken for as it starts at 1.
            LayoutGauge g{line.number,
                          w[1],
                          w[2],
                          r.whole(4, "x", -kMaxPanelSide_px, kMaxPanelSide_px),
                          r.whole(5, "y", -kMaxPanelSide_px, kMaxPanelSide_px),
                          w.size() == 8 ? r.whole(7, "width", 1, kMaxPanelSide_px) : 0};
            if (g.module.empty() || g.gauge.empty())
                r.fail("the module and the gauge name must not be empty");
            // try_emplace leaves an existing entry alone, so `it` gives the line of the first
            // placing.
            auto [it, fresh] = placed.try_emplace({g.module, g.gauge}, line.number);
            if (!fresh)
                r.fail("gauge \"" + echo(g.gauge) + "\" of " + echo(g.module) +
                       " is already placed on line " + std::to_string(it->second) +
                       "; a gauge's records serve one place");
            layout.gauges.push_back(g);
        } else if (statement == "window") {
            if (!sized)
                r.fail("the panel's size (panel WIDTH HEIGHT) must come first");
            const auto& w = line.words;
            if ((w.size() != 10 && w.size() != 11) || w[2] != "at" || w[5] != "size" || w[8] != "event" ||
                (w.size() == 11 && w[10] != "closed"))
                r.fail(std::string("expected: ") + kWindowForm);
            // The values in braces are read from left to right, so the first wrong number is the
            // one reported. Ten words mean an open window; the eleventh, "closed", makes it start
            // closed.
            LayoutWindow window{line.number,
                                w[1],
                                r.whole(3, "x", 0, layout.width_px - 1),
                                r.whole(4, "y", 0, layout.height_px - 1),
                                r.whole(6, "width", 1, kMaxPanelSide_px),
                                r.whole(7, "height", 1, kMaxPanelSide_px),
                                static_cast<uint32_t>(r.whole(9, "event", 1, 0x7fffffff)),
                                w.size() == 10};
            // Reaching the edge exactly is allowed: on a panel 800 wide, a window 100 wide may
            // stand at x = 700 but not at 701.
            if (window.x_px + window.width_px > layout.width_px ||
                window.y_px + window.height_px > layout.height_px)
                r.fail("window \"" + echo(window.name) + "\" reaches past the panel's edge");
            if (auto [it, fresh] = window_lines.try_emplace(window.name, line.number); !fresh)
                r.fail("window \"" + echo(window.name) + "\" is already given on line " +
                       std::to_string(it->second));
            layout.windows.push_back(window);
        } else {
            r.fail("unknown statement \"" + echo(statement) + "\" (expected panel, colour, gauge or window)");
        }
    }
    // Reached by a layout that is empty or gives only colours, as gauges and windows already
    // insist on the size.
    if (!sized)
        throw BenchError(path + ": the layout gives no panel size (panel WIDTH HEIGHT)");
    return layout;
}

Layout read_layout(const std::string& path) { return parse_layout(read_text_file(path), path); }

std::string module_file(const std::string& module_dir, const std::string& module) {
    return module_dir + "/" + module + kModuleSuffix;
}

// Starts the layout's gauges on the host and works out which window shows each. The modules passed
// in are reused and others are loaded once on first use, into this function's own copy of the map.
// The panel keeps plain pointers to the host and its gauges, so both must outlive it.
Panel open_panel(Host& host, const Layout& layout, const std::string& module_dir,
                 std::map<std::string, const Module*> modules) {
    Panel panel{layout, {}, &host, {}};
    for (const LayoutWindow& window : layout.windows)
        host.add_window(window.event_id);
    for (const LayoutGauge& place : layout.gauges) {
        auto at_line = [&](const std::string& why) {
            return BenchError(layout.path + ":" + std::to_string(place.line) + ": " + why);
        };
        auto found = modules.find(place.module);
        if (found == modules.end()) {
            const std::string file = module_file(module_dir, place.module);
            // The overload with an error code does not throw, so a path that cannot be examined is
            // reported as a missing module, with its line.
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(file, ignored))
                throw at_line("no module " + place.module + " (looked for " + file + ")");
            try {
                found = modules.emplace(place.module, &host.load(file)).first;
            } catch (const BenchError& e) {
                throw at_line(e.what());
            }
        }
        const Module& module = *found->second;
        // Checked before the start so that the message can list the names the module does have.
        if (!module.find(place.gauge)) {
            std::string names;
            for (const GaugeInfo& g : module.gauges())
                names += (names.empty() ? "\"" : ", \"") + g.name + "\"";
            throw at_line("module " + place.module + " has no gauge named \"" + place.gauge + "\" (it has " +
                          names + ")");
        }
        Gauge* gauge = nullptr;
        try {
            gauge = &host.start(module, place.gauge, {.width_px = place.width_px});
        } catch (const BenchError& e) {
            throw at_line(e.what());
        }
        // The drawn size is known only from the started gauge, so the fit cannot be checked while
        // the layout is parsed.
        if (place.x_px < 0 || place.y_px < 0 || place.x_px + gauge->drawn_width() > layout.width_px ||
            place.y_px + gauge->drawn_height() > layout.height_px)
            throw at_line("gauge \"" + place.gauge + "\" drawn " + std::to_string(gauge->drawn_width()) +
                          "x" + std::to_string(gauge->drawn_height()) + " at (" + std::to_string(place.x_px) +
                          ", " + std::to_string(place.y_px) + ") does not fit on the " +
                          std::to_string(layout.width_px) + "x" + std::to_string(layout.height_px) +
                          " panel");
        // One gauge is added for each of the layout's, in its order: panel.gauges[i] belongs to
        // layout.gauges[i], which the code below and render_panel() rely on.
        panel.gauges.push_back(gauge);
    }
    // Every window a gauge meets holds it whole; the first in the layout's order shows it.
    std::vector<Rect> windows, boxes;
    for (const LayoutWindow& w : layout.windows)
        windows.push_back({w.x_px, w.y_px, w.x_px + w.width_px, w.y_px + w.height_px});
    for (size_t i = 0; i < panel.gauges.size(); ++i) {
        const LayoutGauge& place = layout.gauges[i];
        boxes.push_back({place.x_px, place.y_px, place.x_px + panel.gauges[i]->drawn_width(),
                         place.y_px + panel.gauges[i]->drawn_height()});
    }
    // -1 stands for a gauge in no window, which is shown at all times.
    panel.window_of.assign(panel.gauges.size(), -1);
    std::optional<std::pair<size_t, size_t>>
        partly; // the first gauge, and its first window, that it lies partly in
    // The pairs come in the order of the sweep, not of the layout, so both results are kept as the
    // smallest seen. A gauge inside windows 2 and 0 gets window 0 whichever pair comes first, and
    // the error names the earliest gauge placed wrongly.
    for (const auto& [w, g] : meeting_pairs(windows, boxes)) {
        const LayoutGauge& place = layout.gauges[g];
        if (!inside(layout.windows[w], place.x_px, place.y_px, boxes[g].x1 - boxes[g].x0,
                    boxes[g].y1 - boxes[g].y0)) {
            if (!partly || std::pair(g, w) < *partly)
                partly = std::pair(g, w);
        } else if (panel.window_of[g] < 0 || int(w) < panel.window_of[g]) {
            panel.window_of[g] = static_cast<int>(w);
        }
    }
    // Thrown only after all pairs are seen, since an earlier gauge may still turn up late in the
    // sweep.
    if (partly) {
        const LayoutGauge& place = layout.gauges[partly->first];
        const LayoutWindow& window = layout.windows[partly->second];
        throw BenchError(layout.path + ":" + std::to_string(place.line) + ": gauge \"" + place.gauge +
                         "\" lies partly in window \"" + window.name + "\" (line " +
                         std::to_string(window.line) +
                         "): a gauge lies wholly inside a window or outside it");
    }
    return panel;
}

// A toggle reverses the state the layout gives: a window that starts closed is open once toggled,
// and one that starts open is then closed. Without a host the layout's state stands.
bool Panel::open(const LayoutWindow& window) const {
    return window.open != (host && host->window_toggled(window.event_id));
}

// A panel whose window_of was never filled shows all its gauges, as an index past its end counts
// as no window.
bool Panel::shown(size_t i) const {
    return i >= window_of.size() || window_of[i] < 0 || open(layout.windows[size_t(window_of[i])]);
}

Image render_panel(Renderer& renderer, const Panel& panel, const View& view, bool mouse_areas, double scale) {
    Image image;
    render_panel(renderer, panel, view, image, mouse_areas, scale);
    return image;
}

// Gathers one look for each gauge, hidden ones included with their shown flag off, and leaves the
// drawing to draw_panel().
void render_panel(Renderer& renderer, const Panel& panel, const View& view, Image& into, bool mouse_areas,
                  double scale) {
    std::vector<PanelGaugeLook> gauges;
    // Sized once, before the loop: the looks hold spans into these vectors, which must stay in
    // place until draw_panel() returns.
    std::vector<std::vector<AreaOutline>> areas(mouse_areas ? panel.gauges.size() : 0);
    for (size_t i = 0; i < panel.gauges.size(); ++i) {
        const Gauge& gauge = *panel.gauges[i];
        const LayoutGauge& place = panel.layout.gauges[i];
        if (mouse_areas)
            areas[i] = area_outlines(gauge);
        gauges.push_back({place.x_px, place.y_px, gauge.drawn_width(), gauge.drawn_height(), panel.shown(i),
                          renderer.look(gauge, gauge.elements(), i),
                          mouse_areas ? areas[i] : std::span<const AreaOutline>()});
    }
    draw_panel(renderer, {panel.layout.width_px, panel.layout.height_px, panel.layout.colour, gauges}, view,
               into, mouse_areas, scale);
}

} // namespace bench
