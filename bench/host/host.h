// The bench's host: loads modules, serves their panel service calls and drives their gauges.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/host/breadcrumb.h"
#include "bench/host/module_file.h"
#include "bench/host/needle.h"
#include "bench/host/variables.h"
#include "bench/host/views.h"

namespace bench {

// The aircraft behind the panel, as the host tells it what happens: each key event a module
// raises and each tick, with the host's variables, which it moves as the aircraft would. The
// bench's systems model (bench/aircraft/systems.h) is one.
class Airframe {
public:
    virtual void key_event(uint32_t event_id, uint32_t value, Variables& variables) = 0;
    virtual void tick(Variables& variables) = 0;
    // Connected to a host, maybe one made anew where another was: nothing it kept of another
    // host's variables is good any more.
    virtual void connected() = 0;

protected:
    ~Airframe() = default;
};

struct ServiceCall {
    std::string_view service;
    Address args[3];
};

// The latest entries of a record kept for as long as the host runs, and the count of all: a
// ring of fixed size (a power of two, so that finding a place is a mask), so that adding an
// entry never allocates.
template <typename T> class RecentLog {
public:
    explicit RecentLog(size_t capacity) : items_(std::bit_ceil(capacity)), mask_(items_.size() - 1) {}

    // The n-th entry ever pushed goes to place n of the ring, over the entry a ring's length before.
    void push(const T& item) {
        items_[static_cast<size_t>(total_) & mask_] = item;
        ++total_;
    }
    void clear() { cleared_ = total_; }

    size_t size() const {
        const uint64_t kept = total_ - cleared_;
        return kept < items_.size() ? static_cast<size_t>(kept) : items_.size();
    }
    bool empty() const { return size() == 0; }
    size_t capacity() const { return items_.size(); }
    // Entries pushed since the host started, kept or not.
    uint64_t total() const { return total_; }
    // The i-th oldest entry kept.
    const T& operator[](size_t i) const { return items_[(static_cast<size_t>(total_ - size()) + i) & mask_]; }
    const T& back() const { return (*this)[size() - 1]; }
    std::vector<T> to_vector() const {
        std::vector<T> all;
        for (size_t i = 0; i < size(); ++i)
            all.push_back((*this)[i]);
        return all;
    }

    struct Iterator {
        const RecentLog* log;
        size_t i;
        const T& operator*() const { return (*log)[i]; }
        const T* operator->() const { return &(*log)[i]; }
        Iterator& operator++() { return ++i, *this; }
        bool operator!=(const Iterator& other) const { return i != other.i; }
        bool operator==(const Iterator& other) const { return i == other.i; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    std::vector<T> items_;
    size_t mask_;
    uint64_t total_ = 0;
    uint64_t cleared_ = 0; // the total when the log was last cleared
};

struct KeyEvent {
    uint32_t id;
    uint32_t value;
    bool operator==(const KeyEvent&) const = default;
};

struct SoundCall {
    std::string path;
    uint32_t flags;
};

// One gauge a module lists, as validated when the module was loaded.
struct GaugeInfo {
    GaugeHeaderView header;
    std::string name;
    uint32_t version;
};

class Module {
public:
    Module() = default;
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    const ModuleFile& file() const { return *file_; }
    // Where the module lies, as its file gave it when it was opened.
    const ImageRange& range() const { return *range_; }
    const std::vector<GaugeInfo>& gauges() const { return gauges_; }
    const GaugeInfo* find(const std::string& name) const;
    // A picture of this module; pictures that elements name were checked when it was loaded.
    const Picture* picture(uint32_t id) const;
    // The id step from a strip's or sprite's picture to its mask: 3 or 1 by module family.
    uint32_t mask_step() const { return mask_step_; }
    // What stopped the module's code, or "": a module that faulted or ran away is not called again.
    const std::string& failure() const { return failure_; }
    Address linkage() const { return linkage_; }
    // The module's slot in the breadcrumb, where messages find its name and place.
    uint16_t slot() const { return slot_; }
    Address import_table() const { return import_table_; }

private:
    friend class Host;
    std::unique_ptr<ModuleFile> file_;
    const ImageRange* range_ = nullptr;
    Address linkage_ = 0;
    Address import_table_ = 0;
    std::vector<GaugeInfo> gauges_;
    uint32_t mask_step_ = 3;
    std::string failure_;
    bool opened_ = false;
    uint16_t slot_ = 0; // the module's slot in the breadcrumb
    // Hashed, and each picture stays where it is as others are added: renderers keep pointers.
    mutable std::unordered_map<uint32_t, std::optional<Picture>> pictures_;
    // The writable segment that last held a variable record of the module: the next is mostly there.
    mutable const Segment* variables_segment_ = nullptr;
};

// What the host shows of one element after the last update; a renderer only reads it.
struct ElementState {
    Address record = 0;
    Kind kind = Kind::StaticImage;
    int depth = 0;                 // place in the chain: 0 for the background
    bool updated = false;          // an update has given it values
    double value[3] = {0, 0, 0};   // axis values: needle or icon [0]; x, y; sprite x, y, rotation
    double needle_deg = 0;         // screen angle the needle picture's right side points at
    double strip_offset_px[2] = {0, 0};  // where the window starts within the strip, x and y
    int window_px[2] = {0, 0};     // MovingImage and Sprite window: the mask's size
    double slide_px[2] = {0, 0};   // Slider and Sprite movement
    // A Sprite is a card behind the glass of window_px at the element's position, its picture
    // centred on the offset point: the values move the view over the picture by slide_px, along
    // the picture's own axes, and turn it by this many degrees clockwise on screen, so through
    // the window the picture moves the other way and turns counter-clockwise. Beyond its edges
    // the picture goes on with its edge pixels.
    double sprite_deg = 0;
    int icon_state = 0;

    ElementView view() const { return {record}; }
};

struct GaugeOptions {
    int width_px = 0;              // drawn width; 0 draws the background at its own width
    uint32_t install_parameter = 0;
    uint32_t generate_parameter = 0;
};

class Host;

class Gauge {
public:
    ~Gauge();
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;
    const GaugeInfo& info() const { return info_; }
    const Module& module() const { return module_; }
    const std::vector<ElementState>& elements() const { return elements_; }
    const ElementState* element(int depth) const;
    int drawn_width() const { return drawn_w_; }
    int drawn_height() const { return drawn_h_; }
    int background_width() const { return background_w_; }
    int background_height() const { return background_h_; }
    bool mouse_registered() const { return mouse_registered_; }
    Address mouse_areas() const { return mouse_areas_; }
    bool running() const { return running_; }
    uint32_t query_result() const { return query_result_; }

private:
    friend class Host;
    Gauge(Host& host, const Module& module, const GaugeInfo& info, const GaugeOptions& options);

    struct HostImageRecord {
        uint32_t host_0 = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint32_t host_12[5] = {};
    };

    Host& host_;
    const Module& module_;
    GaugeInfo info_;
    GaugeOptions options_;
    int background_w_ = 0, background_h_ = 0, drawn_w_ = 0, drawn_h_ = 0;
    Address installed_root_ = 0;
    std::vector<ElementState> elements_;
    std::vector<std::unique_ptr<HostImageRecord>> images_;
    // What the host keeps of each element from update to update, by its place in elements_.
    struct ElementPlan {
        // Where the record holds each axis's value callback, in the form its version calls: 0, none.
        uint32_t callback_at[3] = {};
        Address checked[3] = {}; // the callback each axis last found in the module's code
        // Each axis's token as last read, and where the host's table keeps its value, good
        // while the table's generation stays the same.
        uint32_t token[3] = {};
        const double* slot[3] = {};
        uint32_t generation[3] = {};
        Site* site = nullptr; // the value callback being called, as a stop names it
        uint32_t bitmap = 0; // a strip's picture as last looked up
        const Picture* picture = nullptr;
        KeptNeedleScale scale;    // a needle's kept scale, and its angle as turned so far,
        double unwrapped_deg = 0; // unwrapped along the scale
    };
    std::vector<ElementPlan> plans_;
    // The elements an update moves, all but static images, with their plans.
    struct Moving {
        ElementState* state;
        ElementPlan* plan;
    };
    std::vector<Moving> moving_;
    // Where the host calls from, in the breadcrumb: the gauge's routines, its gauge callback,
    // then its elements' value callbacks.
    uint16_t slot_ = 0;
    Site* sites_ = nullptr;
    Site& routine_site(Routine routine) { return sites_[routine]; }
    Site& callback_site() { return sites_[RoutineCount]; }
    Address mouse_areas_ = 0;
    int mouse_size_[2] = {0, 0};
    bool mouse_registered_ = false;
    bool running_ = false;
    uint32_t query_result_ = 0;
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads and checks a module, hands it the services table and opens it.
    // Throws BenchError naming the file and what is wrong with it.
    Module& load(const std::string& path);
    // The same from the bytes of the file at `path` as read before.
    Module& load(const std::string& path, const std::vector<uint8_t>& bytes);

    // Starts a gauge of a loaded module: query, install, initialize.
    Gauge& start(const Module& module, const std::string& gauge_name, const GaugeOptions& options = {});
    // One panel update of a gauge: update, generate, draw.
    void update(Gauge& gauge);
    // Removes a gauge from the panel (kill); its record stays readable until the host goes.
    void kill(Gauge& gauge);
    // Advances the tick counter by one for each tick, moves the aircraft on and updates every
    // running gauge each time.
    void run_ticks(int ticks);
    // Calls a version 0x2bc gauge's callback with any service id, as start and update do with
    // ServiceInitialize and ServiceUpdate; nothing for a gauge without one.
    void deliver_service(Gauge& gauge, uint32_t service_id, uint32_t value = 0);

    // A click at a point of the gauge as drawn, in pixels from its top-left.
    void click(Gauge& gauge, int x_px, int y_px);

    // The first running gauge of that name in a module of that file stem, or null.
    Gauge* find_running(const std::string& module_stem, const std::string& gauge_name);

    void set(uint32_t token, double value) { variables_[token] = value; }
    double value(uint32_t token) const;
    // Every variable the store holds, by token.
    std::vector<std::pair<uint32_t, double>> variables() const;
    // The aircraft that answers the panel's key events and moves on each tick, or none; it must
    // outlive the host or be disconnected (null) first.
    void connect(Airframe* airframe) {
        airframe_ = airframe;
        if (airframe_)
            airframe_->connected();
    }
    Airframe* airframe() const { return airframe_; }

    // A panel window: the panel system opens and closes it on its window buttons' key event.
    void add_window(uint32_t event_id) { window_events_.insert(event_id); }
    // Whether that event has opened or closed its window an odd number of times.
    bool window_toggled(uint32_t event_id) const { return toggled_windows_.count(event_id) != 0; }
    const std::set<uint32_t>& toggled_windows() const { return toggled_windows_; }
    // The windows as another host left them, for a host made anew on the same panel.
    void keep_windows(const std::set<uint32_t>& toggled) { toggled_windows_ = toggled; }

    // The latest service calls, key events and sounds, oldest first; clear_records() empties them.
    const RecentLog<ServiceCall>& calls() const { return calls_; }
    std::vector<KeyEvent> key_events() const { return key_events_.to_vector(); }
    std::vector<SoundCall> sounds() const { return sounds_.to_vector(); }
    void clear_records();
    static constexpr size_t kRecentCalls = 4096;
    static constexpr size_t kRecentEvents = 1024;

    // Variable records the modules have bound or refreshed: the tokens the gauges read.
    std::vector<uint32_t> tokens_read() const;
    // A value callback's result that is not a finite number, and whose callback gave it.
    struct NonFinite {
        const Gauge* gauge;
        int element;
        double value;
    };
    // Set by an author's check: called with each value callback's result that is not finite.
    void watch_values(void (*watcher)(void* data, const NonFinite& found), void* data) {
        value_watcher_ = watcher;
        value_watcher_data_ = data;
    }

    // Called by the services table; public so the table's routines can reach them. The ones
    // every update calls are inlined into the table's routines.
    uint32_t service_query(Address root);
    void service_install(Address root, uint32_t parameter);
    void service_initialize(Address root);
    [[gnu::always_inline]] void service_update(Address root);
    [[gnu::always_inline]] void service_generate(Address root, uint32_t parameter);
    [[gnu::always_inline]] void service_draw(Address root);
    void service_release(Address root);
    void service_prepare_mouse(Address areas, Address header, Address size);
    void service_register_mouse(Address areas, Address header);
    void service_withdraw_mouse(Address areas, Address header);
    void service_key_event(uint32_t id, uint32_t value);
    void service_bind(Address variable);
    [[gnu::always_inline]] void service_refresh(Address variable);
    void service_sound(const char* path, uint32_t flags);
    // A module called an entry of the services table the bench does not provide.
    [[noreturn]] void service_missing(uint32_t offset);

    static Host* current();
    static constexpr uint32_t kTickToken = 1;
    static constexpr uint32_t kServiceInitialize = 4;
    static constexpr uint32_t kServiceUpdate = 6;

private:
    template <typename F> void run_contained(const Module& module, const char* activity, F&& body);
    // After a stop in a contained stretch: charges it to the module and throws its one line.
    [[noreturn]] void stop(const Module& module, const char* activity, const std::string& stopped,
                           uint32_t outer_sites);
    uint32_t call(const Site& site, const uint32_t* args, uint32_t count);
    // The same, and for a result in floating point, for a site the host keeps: marked where it lies.
    [[gnu::always_inline]] uint32_t call_kept(const Site& site, const uint32_t* args, uint32_t count);
    [[gnu::always_inline]] double call_f64(const Site& site, const uint32_t* args, uint32_t count);
    void close_module(Module& module);
    // Inline, with the service's name measured where it is written: called for every service.
    void record(std::string_view service, Address a = 0, Address b = 0, Address c = 0) {
        calls_.push({service, {a, b, c}});
    }
    void fail(const std::string& why);
    [[gnu::cold, gnu::noinline]] void fail_in_callbacks(const char* service);
    [[gnu::cold, gnu::noinline]] void fail_variable_record(const char* service, Address variable);
    // Throws the error a service left, if any: checked after every call into a module.
    void throw_pending(const Gauge& gauge) {
        if (!pending_error_.empty())
            raise_pending(gauge);
    }
    [[noreturn]] void raise_pending(const Gauge& gauge);
    Gauge* driving(const char* service) {
        if (!driving_)
            fail_outside(service);
        return driving_;
    }
    [[gnu::cold, gnu::noinline]] void fail_outside(const char* service);
    [[gnu::always_inline]] void call_routine(Gauge& gauge, Routine routine, uint32_t parameter = 0);
    // Calls a version 0x2bc gauge's callback that the header names, within a contained stretch.
    [[gnu::always_inline]] void call_callback(Gauge& gauge, uint32_t service_id, uint32_t value);
    Address tree_root(const Gauge& gauge, Address passed) const;
    void install_tree(Gauge& gauge, Address root);
    void update_tree(Gauge& gauge, Address root);
    [[gnu::always_inline]] void update_element(Gauge& gauge, ElementState& state, Gauge::ElementPlan& plan);
    [[gnu::always_inline]] double evaluate_axis(const Gauge& gauge, const ElementState& state,
                                                Gauge::ElementPlan& plan, int axis, uint32_t variable_at);
    // A variable record the modules bound, refreshed or had read, and where the host's table
    // keeps the value of its token as last read (good while the table's generation stays).
    struct NotedVariable {
        Address at = 0;
        uint32_t token = 0;
        const double* slot = nullptr;
        uint32_t generation = 0;
    };
    // Notes a variable record once: a table of fixed size probed from the address, so that a
    // record already noted costs a few steps. Null when the table holds all it may.
    NotedVariable* note_variable(Address at) {
        for (size_t slot = (at >> 2) & (noted_.size() - 1);; slot = (slot + 1) & (noted_.size() - 1)) {
            if (noted_[slot].at == at)
                return &noted_[slot];
            if (noted_[slot].at == 0) {
                if (read_variables_.size() == kRecentEvents)
                    return nullptr;
                noted_[slot] = {at, 0, nullptr, variables_.generation() - 1};
                read_variables_.push_back(at);
                return &noted_[slot];
            }
        }
    }
    // The value of a token for a noted record, found where the table keeps it.
    double noted_value(NotedVariable* noted, uint32_t token) {
        if (!noted)
            return variables_.value(token);
        if (noted->token != token || noted->generation != variables_.generation()) {
            noted->token = token;
            noted->slot = variables_.find(token);
            noted->generation = variables_.generation();
        }
        return noted->slot ? *noted->slot : 0.0;
    }
    // A variable record the host writes: in the module's writable data, or on the stack of the call.
    bool variable_record_ok(Address at, uint32_t size) const {
        const Module* module = driving_ ? &driving_->module_ : loading_;
        const Segment* s = module ? module->variables_segment_ : nullptr;
        return (s && at >= s->begin && at < s->end && size <= s->end - at) ||
               variable_record_found(module, at, size);
    }
    bool variable_record_found(const Module* module, Address at, uint32_t size) const;
    void send_key_event(uint32_t id, uint32_t value);

    std::vector<std::unique_ptr<Module>> modules_;
    std::vector<std::unique_ptr<Gauge>> gauges_;
    Variables variables_;
    Airframe* airframe_ = nullptr;
    std::set<uint32_t> window_events_;
    std::set<uint32_t> toggled_windows_;
    RecentLog<ServiceCall> calls_{kRecentCalls};
    RecentLog<KeyEvent> key_events_{kRecentEvents};
    RecentLog<SoundCall> sounds_{kRecentEvents};
    std::vector<Address> read_variables_;
    std::array<NotedVariable, 2 * kRecentEvents> noted_ = {}; // half full at most, so a probe ends
    bool in_callbacks_ = false;
    const Module* loading_ = nullptr;
    void (*value_watcher_)(void*, const NonFinite&) = nullptr;
    void* value_watcher_data_ = nullptr;
    std::string pending_error_;
    Gauge* driving_ = nullptr;
    Host* previous_ = nullptr;
};

} // namespace bench
