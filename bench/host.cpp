// The host: module loading and checks, the panel services table, and the gauge lifecycle.
#include "bench/host.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bench/checks.h"
#include "bench/strip.h"
#include "bench/systems.h"

// Plays the panel host to gauge modules. load checks a module's tables before calling its
// module_open, and hands it the services table; start, update and kill then call the gauge's
// routines, which call back through that table into the service methods of the current host.
// driving_ names the gauge whose routine is running, so that a service knows whose elements to act
// on. A service that finds a fault notes it with fail, and it is thrown only after the module's
// routine has returned, so that the exception does not have to pass through module code.
#define BENCH_CALL __attribute__((stdcall))

namespace bench {
namespace {

// The services get no host argument from a module, so they find the host here. The Host
// constructor sets it and the destructor puts the previous one back.
Host* g_current = nullptr;

// Offsets are in bytes and an entry takes 4, so 0xa4 gives 41 slots, the last at 0xa0 for
// refresh_variable.
constexpr uint32_t kServiceSlots = 0xa4 / 4;
constexpr size_t kMaxGauges = 256;
constexpr size_t kMaxNameLength = 255;

Host& host() { return *g_current; }

// These entries are free functions because the table holds plain code addresses. Under stdcall the
// called function removes its arguments from the stack, so each parameter list must match what
// modules push; one argument too many or too few would leave the caller's stack out of place.
uint32_t BENCH_CALL query_elements(Address root) { return host().service_query(root); }
void BENCH_CALL install_elements(Address root, uint32_t p) { host().service_install(root, p); }
void BENCH_CALL initialize_elements(Address root) { host().service_initialize(root); }
void BENCH_CALL update_elements(Address root) { host().service_update(root); }
void BENCH_CALL generate_elements(Address root, uint32_t p) { host().service_generate(root, p); }
void BENCH_CALL draw_elements(Address root) { host().service_draw(root); }
void BENCH_CALL release_elements(Address root) { host().service_release(root); }
void BENCH_CALL prepare_mouse_areas(Address areas, Address header, Address size) {
    host().service_prepare_mouse(areas, header, size);
}
void BENCH_CALL register_mouse_areas(Address areas, Address header) {
    host().service_register_mouse(areas, header);
}
void BENCH_CALL withdraw_mouse_areas(Address areas, Address header) {
    host().service_withdraw_mouse(areas, header);
}
void BENCH_CALL raise_key_event(uint32_t id, uint32_t value) { host().service_key_event(id, value); }
void BENCH_CALL bind_variable(Address variable) { host().service_bind(variable); }
void BENCH_CALL refresh_variable(Address variable) { host().service_refresh(variable); }

// Entries the bench does not provide: a module that calls one is stopped with its offset named,
// since without knowing the entry's arguments the call cannot return safely.
template <uint32_t Slot>
void BENCH_CALL missing_service() {
    std::fprintf(stderr, "bench: a module called panel service 0x%x, which the bench does not provide\n",
                 Slot * 4);
    // _Exit runs no destructors or exit handlers, so no kill or module_close enters the module
    // halted in mid-call. It need not flush streams either, hence the flush before it.
    std::fflush(stderr);
    std::_Exit(3);
}

// Each slot gets an instantiation of its own, which is how the message can name the offset: slot
// 24 reports 0x60.
template <uint32_t... Slots>
constexpr std::array<Address, kServiceSlots> missing_table(std::integer_sequence<uint32_t, Slots...>) {
    return {address_of(reinterpret_cast<void*>(&missing_service<Slots>))...};
}

// Starts with every slot set to its missing_service, then overwrites the provided ones; offset
// 0x60 lands in slot 24.
std::array<Address, kServiceSlots> make_services_table() {
    auto table = missing_table(std::make_integer_sequence<uint32_t, kServiceSlots>{});
    auto put = [&](uint32_t offset, auto fn) { table[offset / 4] = address_of(reinterpret_cast<void*>(fn)); };
    put(0x60, query_elements);
    put(0x64, install_elements);
    put(0x68, initialize_elements);
    put(0x6c, update_elements);
    put(0x70, generate_elements);
    put(0x74, draw_elements);
    put(0x7c, release_elements);
    put(0x80, prepare_mouse_areas);
    put(0x84, register_mouse_areas);
    put(0x88, withdraw_mouse_areas);
    put(0x90, raise_key_event);
    put(0x98, bind_variable);
    put(0xa0, refresh_variable);
    return table;
}

// One table serves all modules. They keep its address from load on, so it must stay in place as
// long as a module can run.
std::array<Address, kServiceSlots> g_services = make_services_table();

using QueryRoutine = uint32_t(BENCH_CALL*)();
using ParameterRoutine = void(BENCH_CALL*)(uint32_t);
using PlainRoutine = void(BENCH_CALL*)();
using VariableCallback = double(BENCH_CALL*)(Address variable);
using ElementCallback = double(BENCH_CALL*)(Address element);
using MouseFunction = uint32_t(BENCH_CALL*)(int32_t* point, uint32_t flags);
using GaugeCallback = void(BENCH_CALL*)(Address header, uint32_t service_id, uint32_t value);
using ModuleRoutine = void(BENCH_CALL*)();

// Checks nothing itself: load has already tested that the routines, module_open, module_close and
// the gauge callback point into the module.
template <typename Fn>
Fn as_fn(Address at) {
    return reinterpret_cast<Fn>(static_cast<uintptr_t>(at));
}

// Indexed by Routine in load, so the order must follow that enumeration.
const char* const kRoutineNames[] = {"query", "install", "initialize", "update", "generate", "draw", "kill"};

// The picture an icon's value picks: truncated, limited to 0..count-1 (0 for a value that is not
// a number). Found by comparing, not by converting the value to an integer, which on the x87
// switches the rounding mode twice and stalls the processor on every icon of every update.
int icon_state(double v, uint32_t count) {
    // Written as a negated comparison so that NaN takes this branch too. With a count of 0, a
    // value from 0 up gives -1; the search below would otherwise start from count - 1, which wraps
    // round.
    if (!(v >= 1) || count < 2)
        return std::isnan(v) || v < 0 || count > 0 ? 0 : -1;
    uint32_t lo = 0, hi = count - 1; // the state is the last whole number from lo to hi at or below v
    while (lo < hi) {
        // Rounded up so that lo moves when hi is lo + 1; rounded down, mid would equal lo and the
        // loop would not end. Example: 3.7 with 6 pictures tries 3 (lo = 3), then 4 (hi = 3), and
        // gives 3.
        const uint32_t mid = lo + (hi - lo + 1) / 2;
        if (mid <= v)
            lo = mid;
        else
            hi = mid - 1;
    }
    return static_cast<int>(lo);
}

// A movement or turn that is not a number of pixels or degrees leaves the picture where it was,
// as a needle given such a value stays put.
void move_if_finite(double& shown, double wanted) {
    if (std::isfinite(wanted))
        shown = wanted;
}

} // namespace

// A sound played while no host exists is dropped, and the caller still gets 1.
int BENCH_CALL sound_service(const char* path, void*, uint32_t flags) {
    if (g_current)
        g_current->service_sound(path, flags);
    return 1;
}

} // namespace bench

#if !defined(_WIN32)
// The sound service of the Linux modules: their undefined PlaySoundA binds to this one.
extern "C" __attribute__((visibility("default"), stdcall)) int PlaySoundA(const char* path, void* module,
                                                                         uint32_t flags) {
    return bench::sound_service(path, module, flags);
}
#endif

namespace bench {

const GaugeInfo* Module::find(const std::string& name) const {
    for (const auto& g : gauges_)
        if (g.name == name)
            return &g;
    return nullptr;
}

// A failed read is cached as an empty entry as well, so an id is read from the file at most once
// through here; the error text is dropped and the caller sees null.
const Picture* Module::picture(uint32_t id) const {
    auto it = pictures_.find(id);
    if (it == pictures_.end()) {
        std::string error;
        it = pictures_.emplace(id, file_->bitmap(id, error)).first;
    }
    return it->second ? &*it->second : nullptr;
}

Gauge::Gauge(Host& host, const Module& module, const GaugeInfo& info, const GaugeOptions& options)
    : host_(host), module_(module), info_(info), options_(options) {}

const ElementState* Gauge::element(int depth) const {
    for (const auto& e : elements_)
        if (e.depth == depth)
            return &e;
    return nullptr;
}

// Hosts may nest, the newest being current. They have to be destroyed in reverse order, or
// g_current would be set back to a host that is gone.
Host::Host() : previous_(g_current) { g_current = this; }

// Running gauges are killed before their modules are closed, both in reverse order. g_current is
// restored last because Kill routines and module_close may still call services, which need this
// host.
Host::~Host() {
    for (auto it = gauges_.rbegin(); it != gauges_.rend(); ++it)
        if ((*it)->running_) {
            // kill throws when the routine reported a fault. Let out of a destructor, that would
            // end the program and leave the other gauges and modules unclosed.
            try {
                kill(**it);
            } catch (const BenchError&) {
            }
        }
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        const Address close = DescriptorView{(*it)->linkage_}.module_close();
        as_fn<ModuleRoutine>(close)();
    }
    // A Gauge refers to its Module, so the gauges go first.
    gauges_.clear();
    modules_.clear();
    g_current = previous_;
}

Host* Host::current() { return g_current; }

Gauge* Host::find_running(const std::string& module_stem, const std::string& gauge_name) {
    for (auto& g : gauges_)
        if (g->running_ && g->info_.name == gauge_name && g->module_.file().stem() == module_stem)
            return g.get();
    return nullptr;
}

double Host::value(uint32_t token) const { return variables_.value(token); }

std::vector<std::pair<uint32_t, double>> Host::variables() const { return variables_.by_key(); }

void Host::clear_records() {
    calls_.clear();
    key_events_.clear();
    sounds_.clear();
}

// The module joins the host only at the end, so a rejection leaves the host's list of modules as
// it was. The checks run from outer to inner: each address is tested against the module's range
// before anything is read through it.
Module& Host::load(const std::string& path) {
    auto module = std::make_unique<Module>();
    module->file_ = ModuleFile::open(path);
    const ImageRange image = module->file_->range();
    auto reject = [&](const std::string& why) { throw BenchError(path + ": " + why); };

    module->linkage_ = module->file_->symbol("Linkage");
    module->import_table_ = module->file_->symbol("ImportTable");
    if (!module->linkage_)
        reject("no Linkage export: not a gauge module");
    if (!module->import_table_)
        reject("no ImportTable export: not a gauge module");
    // The gauge list begins at byte 24 of Linkage, so 28 bytes reach through its first entry.
    if (!image.holds(module->linkage_, 28) || !image.holds(module->import_table_, 16))
        reject("Linkage or ImportTable lies outside the module");
    const DescriptorView descriptor{module->linkage_};
    const ImportTableView imports{module->import_table_};
    if (descriptor.signature() != kDescriptorSignature)
        reject("Linkage begins with " + hex(descriptor.signature()) + ", not " + hex(kDescriptorSignature));
    if (imports.request() != kServicesRequest || imports.end(0) != 0 || imports.end(1) != 0)
        reject("ImportTable is not a panel-services request");
    if (!image.holds(descriptor.module_open(), 1) || !image.holds(descriptor.module_close(), 1))
        reject("module_open or module_close points outside the module");

    // A zero address ends the list. The limit is tested before the read, so that zero must stand
    // at index 255 or earlier, which allows 255 gauges.
    for (uint32_t i = 0;; ++i) {
        if (i == kMaxGauges || !image.holds(module->linkage_ + 24 + 4 * i, 4))
            reject("the gauge list of Linkage has no end");
        const Address at = descriptor.gauge(i);
        if (at == 0)
            break;
        const std::string which = "gauge " + std::to_string(i + 1);
        // The shorter header size is tested first because the version must be read before it is
        // known whether the longer one applies.
        if (!image.holds(at, kHeaderSize262))
            reject(which + ": header lies outside the module");
        const GaugeHeaderView header{at};
        const uint32_t version = header.version();
        if (version != kVersion262 && version != kVersion2bc)
            reject(which + ": unknown header version " + hex(version));
        if (version == kVersion2bc && !image.holds(at, kHeaderSize2bc))
            reject(which + ": header runs past the end of the module");
        GaugeInfo info{header, "", version};
        if (!read_text(header.name(), image, kMaxNameLength, info.name))
            reject(which + ": its name is not a text inside the module");
        const std::string named = "gauge \"" + info.name + "\"";
        for (uint32_t r = 0; r < RoutineCount; ++r)
            if (!image.holds(header.routine(r), 1))
                reject(named + ": its " + kRoutineNames[r] + " routine points outside the module");
        // root() reads through this pointer, so it is tested before the tree is walked.
        if (!image.holds(header.root_pointer(), 4))
            reject(named + ": its root pointer lies outside the module");
        std::vector<ChainEntry> chain;
        if (std::string why = check_tree(header.root(), version, image, chain); !why.empty())
            reject(named + ": " + why);
        if (version == kVersion2bc) {
            if (std::string why = check_mouse_areas(header.mouse_areas(), image); !why.empty())
                reject(named + ": " + why);
            if (header.callback() && !image.holds(header.callback(), 1))
                reject(named + ": its gauge callback points outside the module");
        }
        // How far a mask's id lies behind its picture's: for bitmap 20 the mask is 21 in version
        // 0x2bc and 23 in version 0x262. install_tree uses the same step.
        module->mask_step_ = version == kVersion2bc ? 1 : 3;
        for (const ChainEntry& entry : chain) {
            const ElementView e{entry.element};
            // Collects the bitmaps the element can show: an icon with bitmap 10 and 4 pictures
            // needs 10 to 13. Trying them here turns a missing one into a load error; start and
            // update_element use picture() without testing for null.
            std::vector<uint32_t> ids{e.bitmap()};
            if (e.kind() == Kind::MovingImage || e.kind() == Kind::Sprite)
                ids.push_back(e.bitmap() + module->mask_step_);
            if (e.kind() == Kind::Icon)
                for (uint32_t k = 1; k < IconView{{e.at}}.picture_count(); ++k)
                    ids.push_back(e.bitmap() + k);
            for (uint32_t id : ids) {
                std::string error;
                if (!module->file_->bitmap(id, error))
                    reject(named + ": element " + std::to_string(entry.depth) + " needs bitmap " +
                           std::to_string(id) + ": " + error);
            }
        }
        // Module::find returns the first match, so a second gauge of the same name could not be
        // started.
        if (module->find(info.name))
            reject("two gauges are named \"" + info.name + "\"");
        module->gauges_.push_back(info);
    }
    if (module->gauges_.empty())
        reject("Linkage lists no gauges");

    // Sound and services are in place before module_open runs, since that routine may already use
    // them.
    module->file_->route_sound(reinterpret_cast<SoundFunction>(&sound_service));
    imports.set_services(address_of(g_services.data()));
    as_fn<ModuleRoutine>(descriptor.module_open())();
    modules_.push_back(std::move(module));
    return *modules_.back();
}

// Runs Query, Install and Initialize in that order, and marks the gauge running only when all have
// come through without a fault. update refuses a gauge that is not running, and kill does nothing
// to it.
Gauge& Host::start(const Module& module, const std::string& gauge_name, const GaugeOptions& options) {
    const GaugeInfo* info = module.find(gauge_name);
    if (!info)
        throw BenchError(module.file().path() + ": no gauge named \"" + gauge_name + "\"");
    gauges_.push_back(std::unique_ptr<Gauge>(new Gauge(*this, module, *info, options)));
    Gauge& gauge = *gauges_.back();
    const Picture* background = module.picture(ElementView{info->header.root()}.bitmap());
    gauge.background_w_ = background->width;
    gauge.background_h_ = background->height;
    gauge.drawn_w_ = options.width_px > 0 ? options.width_px : background->width;
    // The height follows from the width to keep the background's proportions: 200 x 100 drawn 300
    // wide becomes 150 high.
    gauge.drawn_h_ = static_cast<int>(std::lround(double(background->height) * gauge.drawn_w_ / background->width));

    // Query is called directly because call_routine gives back no result. As there, driving_ must
    // be set during the call so that query_elements finds its gauge.
    driving_ = &gauge;
    gauge.query_result_ = as_fn<QueryRoutine>(info->header.routine(Query))();
    driving_ = nullptr;
    throw_pending(gauge);
    call_routine(gauge, Install, options.install_parameter);
    call_routine(gauge, Initialize);
    if (info->version == kVersion2bc) {
        // The module never registers a version 0x2bc list itself: the host takes it from the
        // header, after ServiceInitialize so that no mouse function runs before it.
        deliver_service(gauge, kServiceInitialize);
        gauge.mouse_areas_ = info->header.mouse_areas();
        // Version 0x262 gauges fill these same fields through prepare_mouse_areas, so click can
        // treat both versions alike.
        gauge.mouse_size_[0] = gauge.drawn_w_;
        gauge.mouse_size_[1] = gauge.drawn_h_;
        gauge.mouse_registered_ = true;
    }
    gauge.running_ = true;
    return gauge;
}

void Host::update(Gauge& gauge) {
    if (!gauge.running_)
        throw BenchError("gauge \"" + gauge.info_.name + "\" is not running");
    // Before update_elements reads the elements' variables and calls their value callbacks.
    if (gauge.info_.version == kVersion2bc)
        deliver_service(gauge, kServiceUpdate);
    // The elements take their new values during Update. The services behind Generate and Draw only
    // record the call and check that a gauge is being driven.
    call_routine(gauge, Update);
    call_routine(gauge, Generate, gauge.options_.generate_parameter);
    call_routine(gauge, Draw);
}

void Host::kill(Gauge& gauge) {
    if (!gauge.running_)
        return;
    // Cleared before the Kill routine runs, so that if it reports a fault the destructor does not
    // kill the gauge a second time.
    gauge.running_ = false;
    // The host registered this list itself in start, so it withdraws it too; a version 0x262 gauge
    // does so through withdraw_mouse_areas.
    if (gauge.info_.version == kVersion2bc)
        gauge.mouse_registered_ = false;
    call_routine(gauge, Kill);
}

void Host::run_ticks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        // The tick counter moves first, then the systems, then the gauges in the order they were
        // started, so the gauges read values that belong to this tick. A fault in one gauge throws
        // and ends the run at that point.
        variables_[kTickToken] += 1;
        systems_.tick(variables_);
        for (auto& g : gauges_)
            if (g->running_)
                update(*g);
    }
}

void Host::deliver_service(Gauge& gauge, uint32_t service_id, uint32_t value) {
    if (gauge.info_.version != kVersion2bc || !gauge.info_.header.callback())
        return;
    // The previous gauge is kept and put back, not set to null, so that a call made while another
    // gauge is being driven leaves that one's services working.
    Gauge* outer = driving_;
    driving_ = &gauge;
    as_fn<GaugeCallback>(gauge.info_.header.callback())(gauge.info_.header.at, service_id, value);
    driving_ = outer;
    throw_pending(gauge);
}

// A version 0x2bc module names one set of routines in all its headers; they take no gauge
// argument and pass the root of the module's first gauge. The element services therefore act
// on the tree of the gauge being driven, read through its own header's root pointer.
Address Host::tree_root(const Gauge& gauge, Address passed) const {
    return gauge.info_.version == kVersion2bc ? gauge.info_.header.root() : passed;
}

void Host::call_routine(Gauge& gauge, Routine routine, uint32_t parameter) {
    Gauge* outer = driving_;
    driving_ = &gauge;
    const Address fn = gauge.info_.header.routine(routine);
    // Only Install and Generate take an argument. Under stdcall the routine removes its own
    // arguments, so calling one through the wrong type would upset the stack.
    if (routine == Install || routine == Generate)
        as_fn<ParameterRoutine>(fn)(parameter);
    else
        as_fn<PlainRoutine>(fn)();
    driving_ = outer;
    throw_pending(gauge);
}

// Keeps the first fault of a routine; later ones, often a result of it, are dropped.
void Host::fail(const std::string& why) {
    if (pending_error_.empty())
        pending_error_ = why;
}

void Host::fail_outside(const char* service) {
    fail(std::string(service) + " was called outside any gauge routine");
}

// The stored text is emptied before the throw, so that the next routine does not report the same
// fault again. A moved-from string has no guaranteed content, hence the explicit clear.
void Host::raise_pending(const Gauge& gauge) {
    std::string why = std::move(pending_error_);
    pending_error_.clear();
    throw BenchError(gauge.module_.file().path() + ": gauge \"" + gauge.info_.name + "\": " + why);
}

// Answers with the number of elements in the tree, walked afresh on this call, or 0 after a fault.
uint32_t Host::service_query(Address root) {
    record("query_elements", root);
    Gauge* gauge = driving("query_elements");
    if (!gauge)
        return 0;
    std::vector<ChainEntry> chain;
    if (std::string why =
            check_tree(tree_root(*gauge, root), gauge->info_.version, gauge->module_.file().range(), chain);
        !why.empty()) {
        fail(why);
        return 0;
    }
    return static_cast<uint32_t>(chain.size());
}

void Host::service_install(Address root, uint32_t parameter) {
    record("install_elements", root, parameter);
    if (Gauge* gauge = driving("install_elements"))
        install_tree(*gauge, tree_root(*gauge, root));
}

// Rebuilds the element states from the tree and so forgets needle angles and offsets. elements_
// gets one state per chain entry in chain order, which keeps it parallel to needles_;
// update_element relies on that.
void Host::install_tree(Gauge& gauge, Address root) {
    std::vector<ChainEntry> chain;
    if (std::string why = check_tree(root, gauge.info_.version, gauge.module_.file().range(), chain);
        !why.empty())
        return fail(why);
    gauge.elements_.clear();
    gauge.needles_.assign(chain.size(), {});
    gauge.installed_root_ = root;
    const double scale = double(gauge.drawn_w_) / gauge.background_w_;
    for (const ChainEntry& entry : chain) {
        ElementState state;
        state.record = entry.element;
        state.kind = ElementView{entry.element}.kind();
        state.depth = entry.depth;
        const Picture* picture = gauge.module_.picture(ElementView{entry.element}.bitmap());
        if (!picture)
            return fail("element " + std::to_string(entry.depth) + " has no bitmap " +
                        std::to_string(ElementView{entry.element}.bitmap()));
        if (state.kind == Kind::StaticImage) {
            // The module's record will point at this image, so it needs a fixed address: images_
            // owns it through a unique_ptr, which keeps it in place as the vector grows. The size
            // is that of the drawn gauge: at 300 px for a 200 px background, 80 x 40 becomes 120 x
            // 60.
            auto image = std::make_unique<Gauge::HostImageRecord>();
            image->width = static_cast<int32_t>(std::lround(picture->width * scale));
            image->height = static_cast<int32_t>(std::lround(picture->height * scale));
            StaticImageView{{entry.element}}.set_image(address_of(image.get()));
            gauge.images_.push_back(std::move(image));
        }
        if (state.kind == Kind::MovingImage || state.kind == Kind::Sprite) {
            const Picture* mask = gauge.module_.picture(ElementView{entry.element}.bitmap() + gauge.module_.mask_step());
            if (!mask)
                return fail("element " + std::to_string(entry.depth) + " has no mask picture");
            // The mask's size is the window through which the picture is seen; update_element
            // takes it from the picture's size to get the strip's travel.
            state.window_px[0] = mask->width;
            state.window_px[1] = mask->height;
        }
        gauge.elements_.push_back(state);
    }
}

void Host::service_initialize(Address root) {
    record("initialize_elements", root);
    driving("initialize_elements");
}

void Host::service_update(Address root) {
    record("update_elements", root);
    if (Gauge* gauge = driving("update_elements"))
        update_tree(*gauge, tree_root(*gauge, root));
}

void Host::update_tree(Gauge& gauge, Address root) {
    // A module may switch to another tree between updates. The states then belong to the old
    // records and are built again; if that fails, the update stops before it touches a partly
    // built list.
    if (root != gauge.installed_root_) {
        install_tree(gauge, root);
        if (!pending_error_.empty())
            return;
    }
    for (ElementState& state : gauge.elements_)
        update_element(gauge, state);
}

double Host::evaluate_axis(const Gauge& gauge, Address element, const AxisLayout& axis) {
    const HostVariableView variable{element + axis.variable};
    // The variable is filled before a callback runs, because the callback may read it. With token
    // 0 the host leaves the variable as the module has set it.
    if (variable.token() != 0)
        variable.set_value(value(variable.token()));
    // Version 0x2bc records carry their callbacks in element form, version 0x262 records in
    // variable form; the host calls only the form of the record's version.
    if (gauge.info_.version == kVersion2bc) {
        // An offset of 0 in the layout means the axis has no element callback, and the variable's
        // own value is used.
        const Address element_form = axis.element_callback ? read_u32(element + axis.element_callback) : 0;
        return element_form ? as_fn<ElementCallback>(element_form)(element) : variable.value();
    }
    const Address variable_form = read_u32(element + axis.variable_callback);
    return variable_form ? as_fn<VariableCallback>(variable_form)(variable.at) : variable.value();
}

void Host::update_element(Gauge& gauge, ElementState& state) {
    const Address at = state.record;
    const bool first = !state.updated;
    switch (state.kind) {
    case Kind::StaticImage: return;
    case Kind::Needle: {
        const NeedleView needle{{at}};
        const double v = evaluate_axis(gauge, at, NeedleView::kAxis);
        state.value[0] = v;
        if (std::isnan(v))
            break;  // a value that compares with nothing leaves the needle where it was
        // The index comes from the state's address, so `state` must be a reference into elements_
        // and not a copy.
        Gauge::KeptNeedle& kept = gauge.needles_[static_cast<size_t>(&state - gauge.elements_.data())];
        const double target_deg = kept.scale.of(needle).angle_deg(v);
        double& shown_deg = kept.unwrapped_deg;
        // The first update puts the needle straight on its target; later ones turn from the angle
        // last shown, under the needle's rotation limit. That angle is carried on unfolded, and
        // only the copy in needle_deg is folded.
        shown_deg = first ? target_deg : turn_toward(shown_deg, target_deg, needle.rotation_limit_deg());
        state.needle_deg = fold_deg(shown_deg);
        break;
    }
    case Kind::MovingImage: {
        const MovingImageView strip{{at}};
        const Picture* picture = gauge.module_.picture(strip.bitmap());
        const double range[2][2] = {{strip.x_min(), strip.x_max()}, {strip.y_min(), strip.y_max()}};
        const int length_px[2] = {picture->width, picture->height};
        const AxisLayout* axes[2] = {&MovingImageView::kX, &MovingImageView::kY};
        for (int a = 0; a < 2; ++a) {
            const double v = evaluate_axis(gauge, at, *axes[a]);
            state.value[a] = v;
            // The strip can travel by its length less the window: a 400 px picture behind a 100 px
            // mask moves over 300 px.
            state.strip_offset_px[a] = strip_offset_px(v, range[a][0], range[a][1], length_px[a] - state.window_px[a],
                                                       state.strip_offset_px[a]);
        }
        break;
    }
    case Kind::Slider: {
        const SliderView slider{{at}};
        state.value[0] = evaluate_axis(gauge, at, SliderView::kX);
        state.value[1] = evaluate_axis(gauge, at, SliderView::kY);
        // The product is tested, not the value, since infinity times a scale of 0 is NaN. value[]
        // keeps the raw result even when the picture stays where it was.
        move_if_finite(state.slide_px[0], state.value[0] * slider.x_scale());
        move_if_finite(state.slide_px[1], state.value[1] * slider.y_scale());
        break;
    }
    case Kind::Icon: {
        const IconView icon{{at}};
        const double v = evaluate_axis(gauge, at, IconView::kAxis);
        state.value[0] = v;
        state.icon_state = icon_state(v, icon.picture_count());
        break;
    }
    case Kind::Sprite: {
        const SpriteView sprite{{at}};
        state.value[0] = evaluate_axis(gauge, at, SpriteView::kX);
        state.value[1] = evaluate_axis(gauge, at, SpriteView::kY);
        state.value[2] = evaluate_axis(gauge, at, SpriteView::kRotation);
        move_if_finite(state.slide_px[0], state.value[0] * sprite.x_scale());
        move_if_finite(state.slide_px[1], state.value[1] * sprite.y_scale());
        move_if_finite(state.sprite_deg, state.value[2] * sprite.rotation_scale());
        break;
    }
    }
    state.updated = true;
}

void Host::service_generate(Address root, uint32_t parameter) {
    record("generate_elements", root, parameter);
    driving("generate_elements");
}

void Host::service_draw(Address root) {
    record("draw_elements", root);
    driving("draw_elements");
}

void Host::service_release(Address root) {
    record("release_elements", root);
    Gauge* gauge = driving("release_elements");
    if (!gauge)
        return;
    // The module's pointers are set to 0 before the images are freed, so that no record is left
    // pointing at released memory. With the installed root at 0, a later update would install the
    // tree again.
    for (const ElementState& state : gauge->elements_)
        if (state.kind == Kind::StaticImage)
            StaticImageView{{state.record}}.set_image(0);
    gauge->images_.clear();
    gauge->installed_root_ = 0;
}

void Host::service_prepare_mouse(Address areas, Address header, Address size) {
    record("prepare_mouse_areas", areas, header, size);
    Gauge* gauge = driving("prepare_mouse_areas");
    if (!gauge)
        return;
    // load checks the mouse list of version 0x2bc headers only, so a list handed over here is
    // checked before click can walk it.
    if (std::string why = check_mouse_areas(areas, gauge->module_.file().range()); !why.empty())
        return fail(why);
    gauge->mouse_areas_ = areas;
    gauge->mouse_size_[0] = read_i32(size);
    gauge->mouse_size_[1] = read_i32(size + 4);
}

void Host::service_register_mouse(Address areas, Address header) {
    record("register_mouse_areas", areas, header);
    Gauge* gauge = driving("register_mouse_areas");
    if (!gauge)
        return;
    // Registration has to follow prepare_mouse_areas with the same list, because the checked list
    // and its size come from there.
    if (areas != gauge->mouse_areas_)
        return fail("register_mouse_areas names a list that prepare_mouse_areas was not given");
    gauge->mouse_registered_ = true;
}

void Host::service_withdraw_mouse(Address areas, Address header) {
    record("withdraw_mouse_areas", areas, header);
    if (Gauge* gauge = driving("withdraw_mouse_areas"))
        gauge->mouse_registered_ = false;
}

void Host::service_key_event(uint32_t id, uint32_t value) {
    record("raise_key_event", id, value);
    send_key_event(id, value);
}

// Shared by raise_key_event and click, so events from both are recorded and reach the systems at
// once. Only the service call also appears among the recorded calls.
void Host::send_key_event(uint32_t id, uint32_t value) {
    key_events_.push({id, value});
    systems_.key_event(id, value, variables_);
}

// Only the address is noted; the variable gets its value from refresh_variable or when an element
// using it is evaluated.
void Host::service_bind(Address variable) {
    record("bind_variable", variable);
    bound_.push_back(variable);
}

void Host::service_refresh(Address variable) {
    record("refresh_variable", variable);
    const HostVariableView view{variable};
    view.set_value(value(view.token()));
}

void Host::service_sound(const char* path, uint32_t flags) {
    record("PlaySoundA", address_of(path), flags);
    // A null path is stored as an empty text, since a std::string cannot be built from null.
    sounds_.push({path ? path : "", flags});
}

// Walks the flat area list once, keeping the open parents on a stack, and acts on the deepest
// child under the point. The point is in pixels of the gauge's mouse size; a gauge with no
// registered list ignores clicks.
void Host::click(Gauge& gauge, int x_px, int y_px) {
    if (!gauge.mouse_registered_ || !gauge.mouse_areas_)
        return;
    // Area boxes are in background pixels: with a 200 px background and a mouse width of 300, sx
    // is 1.5 and a box at x 20 begins at 30.
    const double sx = double(gauge.mouse_size_[0]) / gauge.background_w_;
    const double sy = double(gauge.mouse_size_[1]) / gauge.background_h_;
    struct Frame {
        double x, y;
        bool holds;
    };
    std::vector<Frame> open;
    MouseAreaView hit{0};
    double hit_x = 0, hit_y = 0;
    size_t hit_depth = 0;
    for (MouseAreaView area{gauge.mouse_areas_}; area.kind() != AreaEnd; area = area.next()) {
        const double px = open.empty() ? 0 : open.back().x, py = open.empty() ? 0 : open.back().y;
        const bool parent_holds = open.empty() || open.back().holds;
        double bx = px + area.box_x() * sx, by = py + area.box_y() * sy;
        double bw = area.box_width() * sx, bh = area.box_height() * sy;
        // The outermost area covers the whole gauge, whatever its own box says.
        if (open.empty()) {
            bx = by = 0;
            bw = gauge.mouse_size_[0];
            bh = gauge.mouse_size_[1];
        }
        // Left and top edges belong to the box, right and bottom edges do not, so boxes side by
        // side never both take a point. A child also needs all its parents to hold the point.
        const bool inside = parent_holds && x_px >= bx && x_px < bx + bw && y_px >= by && y_px < by + bh;
        switch (area.kind()) {
        // Pushed even when the point lies outside, so that each end-of-parent entry removes the
        // parent it belongs to.
        case AreaParent: open.push_back({bx, by, inside}); break;
        case AreaEndParent: open.pop_back(); break;
        case AreaChild:
            // The strict comparison lets a deeper child replace a hit, while at equal depth the
            // first in the list stays.
            if (inside && open.size() > hit_depth) {
                hit = area;
                hit_x = bx;
                hit_y = by;
                hit_depth = open.size();
            }
            break;
        }
    }
    if (!hit.at)
        return;
    // The event goes out before the mouse function runs, so the function already meets any
    // variables the event changed.
    if (hit.event_id())
        send_key_event(hit.event_id(), 0);
    if (hit.function()) {
        // The function gets the point relative to the area's corner: a click at x 47 in an area
        // starting at 30 gives 17.
        int32_t point[2] = {static_cast<int32_t>(std::lround(x_px - hit_x)),
                            static_cast<int32_t>(std::lround(y_px - hit_y))};
        Gauge* outer = driving_;
        driving_ = &gauge;
        as_fn<MouseFunction>(hit.function())(point, hit.mouse_flags());
        driving_ = outer;
        throw_pending(gauge);
    }
}

} // namespace bench
