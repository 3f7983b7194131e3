// The live cockpit: the host, the panel and the aircraft, one tick at a time.
#include "bench/serve/cockpit.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <unistd.h>
#include <utility>

#include "bench/host/watch.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// A held repeat area clicks again after half a second, then six times a second.
constexpr long kRepeatDelay_ticks = kTicksPerSecond / 2;
constexpr long kRepeatEvery_ticks = 3;
// The sound folder's files the live view may serve: a few small WAV files of plain names.
constexpr size_t kMaxSoundName = 64;
constexpr uintmax_t kMaxSoundBytes = 4u << 20;
constexpr size_t kMaxSoundFiles = 64;
constexpr const char* kSoundFolder = "sound";
// Notes kept when nobody takes them.
constexpr size_t kMaxNotes = 1000;

// A folder of this process's own for a cockpit's copies of its modules.
fs::path work_folder() {
    static std::atomic<int> made{0};
    return fs::temp_directory_path() /
           ("bench-serve-" + std::to_string(getpid()) + "-" + std::to_string(++made));
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool plain_sound_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxSoundName || name[0] == '.')
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav";
}

// The file name at the end of the path a module passes to the sound service.
std::string last_name(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string event_text(const KeyEvent& e) {
    char text[64];
    if (e.value)
        std::snprintf(text, sizeof text, "key event 0x%x, value %u", e.id, e.value);
    else
        std::snprintf(text, sizeof text, "key event 0x%x", e.id);
    return text;
}

// The child area a click at (x, y) of the drawn gauge goes to, by the host's rule: the innermost
// child box that holds it, inside parents that all hold it.
std::optional<MouseBox> area_under(const Gauge& gauge, int x_px, int y_px) {
    if (!gauge.mouse_registered())
        return std::nullopt;
    std::vector<bool> holds; // per open parent
    std::optional<MouseBox> hit;
    for (const MouseBox& box : mouse_boxes(gauge)) {
        holds.resize(std::min<size_t>(holds.size(), box.depth));
        const bool inside = (holds.empty() || holds.back()) && x_px >= box.x && x_px < box.x + box.w &&
                            y_px >= box.y && y_px < box.y + box.h;
        if (box.kind == AreaParent)
            holds.push_back(inside);
        else if (inside && box.depth > 0 && (!hit || box.depth > hit->depth))
            hit = box;
    }
    return hit;
}

// A point limited to a box, in whole pixels inside it.
int limited(int v, double from, double size) {
    const int lo = static_cast<int>(std::ceil(from));
    const int hi = std::max(lo, static_cast<int>(std::ceil(from + size)) - 1);
    return std::clamp(v, lo, hi);
}

} // namespace

Cockpit::Cockpit(CockpitOptions options) : options_(std::move(options)), work_(work_folder()) {
    layout_ = read_layout(options_.layout_path);
    // A module whose code ended an earlier process of this command is left out, its gauges with
    // it: the bench's parent started this process afresh for the rest of the panel.
    for (const std::string& failed : failed_modules()) {
        std::erase_if(layout_.gauges, [&](const LayoutGauge& place) {
            return module_file(options_.module_dir, place.module) == failed;
        });
        note(CockpitNote::Module, "left out: " + failed + " ended the bench's process before");
    }
    if (const std::string why = previous_failure(); !why.empty())
        note(CockpitNote::Module, why);
    const Flight demo = read_flight("demo");
    for (const auto& [name, token] : demo.names)
        names_[token] = name;
    if (options_.flight_path) {
        flight_.emplace(read_flight(*options_.flight_path));
        for (const auto& [name, token] : flight_->names)
            names_[token] = name;
    } else {
        for (const auto& [token, name] : FlightModel::names())
            names_.try_emplace(token, name);
    }
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(fs::path(options_.module_dir) / kSoundFolder, failure)) {
        const std::string name = entry.path().filename().string();
        if (sound_files_.size() < kMaxSoundFiles && plain_sound_name(name) &&
            entry.is_regular_file(failure) && entry.file_size(failure) <= kMaxSoundBytes)
            sound_files_[name] = entry.path();
    }
    host_.emplace();
    open();
    if (flight_) {
        player_.emplace(*flight_, *host_);
    } else {
        // The cockpit as the demo flight finds it before its first click.
        for (const auto& [token, value] : demo.values_at(0))
            host_->set(token, value);
    }
    watch_modules();
}

Cockpit::~Cockpit() {
    player_.reset();
    panel_.reset();
    renderer_.reset();
    host_.reset();
    std::error_code ignored;
    fs::remove_all(work_, ignored);
}

void Cockpit::copy_modules(const fs::path& into) const {
    std::error_code failure;
    fs::create_directories(into, failure);
    for (const LayoutGauge& place : layout_.gauges) {
        const fs::path original = module_file(options_.module_dir, place.module);
        const fs::path copy = into / original.filename();
        // A module missing is named by the panel as it opens; one copied already is not again.
        if (failure || !fs::is_regular_file(original, failure) || fs::exists(copy, failure)) {
            failure.clear();
            continue;
        }
        fs::copy_file(original, copy, failure);
        const fs::path pictures = original.parent_path() / original.stem();
        if (!failure && fs::is_directory(pictures))
            fs::copy(pictures, into / original.stem(), fs::copy_options::recursive, failure);
        if (failure)
            throw BenchError(original.string() + ": cannot copy it to run it: " + failure.message());
    }
}

std::string Cockpit::as_given(std::string text) const {
    if (!running_.empty())
        replace_all(text, running_.string(), options_.module_dir);
    return text;
}

void Cockpit::open() {
    held_ = {};
    // The modules of the last load went with their host.
    std::error_code ignored;
    if (!running_.empty()) {
        fs::remove_all(running_, ignored);
        name_copies_from(running_.string(), "");
    }
    running_ = work_ / ("load" + std::to_string(++loads_));
    try {
        copy_modules(running_);
        name_copies_from(running_.string(), options_.module_dir);
        panel_.emplace(open_panel(*host_, layout_, running_.string()));
    } catch (const BenchError& e) {
        throw BenchError(as_given(e.what()));
    }
    renderer_ = std::make_unique<Renderer>();
}

void Cockpit::watch_modules() {
    watched_.clear();
    for (const LayoutGauge& place : layout_.gauges) {
        const std::string path = module_file(options_.module_dir, place.module);
        std::error_code failure;
        watched_[path] = {fs::last_write_time(path, failure), fs::file_size(path, failure), false};
    }
}

void Cockpit::note(CockpitNote::Kind kind, const std::string& text, const std::string& sound) {
    if (notes_.size() >= kMaxNotes)
        notes_.erase(notes_.begin());
    notes_.push_back({kind, text, sound, time_s()});
}

std::vector<CockpitNote> Cockpit::take_notes() { return std::exchange(notes_, {}); }

void Cockpit::guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const BenchError& e) {
        // A fault that stays (a flight stuck at a pole) is noted once.
        const std::string why = as_given(e.what());
        if (why != last_failure_)
            note(CockpitNote::Module, why);
        last_failure_ = why;
    }
}

void Cockpit::collect() {
    for (const KeyEvent& e : host_->key_events())
        note(CockpitNote::Event, event_text(e));
    for (const SoundCall& s : host_->sounds()) {
        const std::string name = last_name(s.path);
        note(CockpitNote::Sound, s.path, sound_files_.count(name) ? name : "");
    }
    host_->clear_records();
}

double Cockpit::time_s() const { return double(ticks_) / kTicksPerSecond; }

void Cockpit::set(uint32_t token, double value) { typed_.emplace_back(token, value); }

void Cockpit::hold(StickKey key, bool down) { model_.hold(key, down); }

void Cockpit::tick() {
    for (const auto& [token, value] : std::exchange(typed_, {}))
        host_->set(token, value);
    guarded([&] {
        if (player_) {
            player_->play_to(ticks_ + 1);
        } else {
            engine_.tick(*host_);
            model_.advance(*host_);
            host_->run_ticks(1);
        }
    });
    ++ticks_;
    const long held_for = ticks_ - held_.pressed_tick;
    if (held_.gauge && (held_.flags & kRepeatFlag) && !(held_.flags & kDragFlag) &&
        held_for >= kRepeatDelay_ticks && (held_for - kRepeatDelay_ticks) % kRepeatEvery_ticks == 0)
        guarded([&] { host_->click(*held_.gauge, held_.x_px, held_.y_px); });
    collect();
}

void Cockpit::refresh() {
    for (const auto& [token, value] : std::exchange(typed_, {}))
        host_->set(token, value);
    if (panel_)
        for (Gauge* gauge : panel_->gauges)
            if (gauge->running())
                guarded([&] { host_->update(*gauge); });
    collect();
}

std::optional<Cockpit::Placed> Cockpit::gauge_at(int x_px, int y_px) const {
    if (!panel_)
        return std::nullopt;
    // The last drawn lies on top; a gauge in a closed panel window is not there to click.
    for (size_t i = panel_->gauges.size(); i-- > 0;) {
        const Gauge* gauge = panel_->gauges[i];
        const LayoutGauge& place = layout_.gauges[i];
        if (panel_->shown(i) && x_px >= place.x_px && y_px >= place.y_px &&
            x_px < place.x_px + gauge->drawn_width() && y_px < place.y_px + gauge->drawn_height())
            return Placed{panel_->gauges[i], place.x_px, place.y_px};
    }
    return std::nullopt;
}

void Cockpit::mouse(MouseAction action, int x_px, int y_px) {
    switch (action) {
    case MouseAction::Down: {
        held_ = {};
        const auto placed = gauge_at(x_px, y_px);
        if (!placed)
            return;
        const int x = x_px - placed->x_px, y = y_px - placed->y_px;
        if (const auto box = area_under(*placed->gauge, x, y))
            held_ = {placed->gauge, *box, box->mouse_flags, placed->x_px, placed->y_px, x, y, ticks_};
        guarded([&] { host_->click(*placed->gauge, x, y); });
        break;
    }
    case MouseAction::Move:
        if (held_.gauge && (held_.flags & kDragFlag)) {
            held_.x_px = limited(x_px - held_.gauge_x_px, held_.box.x, held_.box.w);
            held_.y_px = limited(y_px - held_.gauge_y_px, held_.box.y, held_.box.h);
            guarded([&] { host_->click(*held_.gauge, held_.x_px, held_.y_px); });
        }
        break;
    case MouseAction::Up: held_ = {}; break;
    }
    collect();
}

const Image& Cockpit::draw(bool night, bool outlines) {
    if (!panel_)
        frame_ =
            Image(layout_.width_px, layout_.height_px, night ? night_dimmed(layout_.colour) : layout_.colour);
    else
        render_panel(*renderer_, *panel_, View{night}, frame_, outlines);
    return frame_;
}

std::vector<std::pair<uint32_t, double>> Cockpit::variables() const { return host_->variables(); }

std::vector<PanelArea> Cockpit::areas() const {
    std::vector<PanelArea> areas;
    if (!panel_)
        return areas;
    for (size_t i = 0; i < panel_->gauges.size(); ++i) {
        const Gauge& gauge = *panel_->gauges[i];
        if (!gauge.mouse_registered() || !panel_->shown(i))
            continue;
        const LayoutGauge& place = layout_.gauges[i];
        for (const MouseBox& box : mouse_boxes(gauge))
            areas.push_back({gauge.info().name, place.x_px + box.x, place.y_px + box.y, box.w, box.h,
                             box.depth, box.kind == AreaChild, box.cursor, box.mouse_flags, box.event_id,
                             box.kind == AreaChild ? mouse_label(gauge, box) : ""});
    }
    return areas;
}

std::vector<PanelGauge> Cockpit::gauges() const {
    std::vector<PanelGauge> gauges;
    if (!panel_)
        return gauges;
    for (size_t i = 0; i < panel_->gauges.size(); ++i) {
        const Gauge& gauge = *panel_->gauges[i];
        const LayoutGauge& place = layout_.gauges[i];
        gauges.push_back(
            {gauge.info().name, place.x_px, place.y_px, gauge.drawn_width(), gauge.drawn_height()});
    }
    return gauges;
}

bool Cockpit::probe(const std::string& module_path, std::string& why) const {
    // A copy in a folder of its own, with its pictures, so that the loader takes it as a module
    // apart from the one running.
    const fs::path original(module_path);
    const fs::path folder = work_ / "trial";
    const fs::path copy = folder / original.filename();
    std::error_code failure;
    fs::remove_all(folder, failure);
    fs::create_directories(folder, failure);
    fs::copy_file(original, copy, failure);
    const fs::path pictures = original.parent_path() / original.stem();
    if (!failure && fs::is_directory(pictures))
        fs::copy(pictures, folder / original.stem(), fs::copy_options::recursive, failure);
    if (failure) {
        why = module_path + ": cannot copy it to try it: " + failure.message();
        fs::remove_all(folder, failure);
        return false;
    }
    bool loads = true;
    // Should the trial end this process, the parent names the module's own file.
    name_copies_from(folder.string(), original.parent_path().string());
    try {
        Host trial;
        const Module& module = trial.load(copy.string());
        for (const LayoutGauge& place : layout_.gauges)
            if (place.module == original.stem().string())
                trial.update(trial.start(module, place.gauge, {.width_px = place.width_px}));
    } catch (const BenchError& e) {
        why = e.what();
        for (size_t at; (at = why.find(copy.string())) != std::string::npos;)
            why.replace(at, copy.string().size(), module_path);
        loads = false;
    }
    fs::remove_all(folder, failure);
    return loads;
}

bool Cockpit::reload_changed() {
    std::vector<std::string> ready;
    for (auto& [path, seen] : watched_) {
        std::error_code failure;
        const auto written = fs::last_write_time(path, failure);
        const uintmax_t size = failure ? 0 : fs::file_size(path, failure);
        if (failure)
            continue; // gone for the moment, as a build replaces it
        if (written != seen.written || size != seen.size)
            seen = {written, size, true};
        else if (seen.pending)
            ready.push_back(path);
    }
    if (ready.empty())
        return false;
    for (const std::string& path : ready) {
        watched_[path].pending = false;
        std::string why;
        if (!probe(path, why)) {
            note(CockpitNote::Module, "not reloaded: " + why);
            return false;
        }
    }
    const auto kept = host_->variables();
    const Systems kept_systems = host_->systems();
    held_ = {};
    panel_.reset();
    renderer_.reset();
    host_.reset();
    host_.emplace();
    for (const auto& [token, value] : kept)
        host_->set(token, value);
    host_->keep_systems(kept_systems);
    try {
        open();
    } catch (const BenchError& e) {
        panel_.reset();
        note(CockpitNote::Module, std::string("not reloaded: ") + e.what());
        return true;
    }
    std::string names;
    for (const std::string& path : ready)
        names += (names.empty() ? "" : ", ") + fs::path(path).filename().string();
    note(CockpitNote::Module, "reloaded " + names + ", the host variables kept");
    return true;
}

} // namespace bench
