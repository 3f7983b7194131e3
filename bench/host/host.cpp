// The host: module loading and checks, the panel services table, and the gauge lifecycle.
#include "bench/host/host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bench/host/breadcrumb.h"
#include "bench/host/checks.h"
#include "bench/host/files.h"
#include "bench/host/guard.h"
#include "bench/host/strip.h"

// In stdcall the callee pops its own arguments, so the parameter list of each service below must
// match what the module pushes. One parameter too many or too few would leave the module's stack
// pointer off by four bytes after the call.
#define BENCH_CALL __attribute__((stdcall))

namespace bench {
namespace {

// The services take no host argument, so they reach the host through this pointer. Each Host keeps
// the one before it in previous_ and puts it back when destroyed, so hosts must be destroyed in
// the reverse order of their making.
Host* g_current = nullptr;

// The table is 0xa4 bytes of 4-byte addresses: 164 / 4 = 41 slots, at offsets 0x00 to 0xa0. The
// last one is refresh_variable, so a service at a higher offset needs this size raised first.
constexpr uint32_t kServiceSlots = 0xa4 / 4;
constexpr size_t kMaxGauges = 255;
constexpr size_t kMaxNameLength = 255;

// Dereferences without a test, so a service may run only while a Host lives. sound_service makes
// that test itself and does not go through here.
Host& host() { return *g_current; }

// Every service a module calls runs as host code: a runaway stops where it returns to the module.
#define SERVICE HostCode in_host

// The pattern of all the services below: SERVICE is a local object, so its destructor runs after
// the host's method has returned and its result is computed. That is the point where a pending
// runaway request is met, before control goes back to the module.
uint32_t BENCH_CALL query_elements(Address root) {
    SERVICE;
    return host().service_query(root);
}
void BENCH_CALL install_elements(Address root, uint32_t p) {
    SERVICE;
    host().service_install(root, p);
}
void BENCH_CALL initialize_elements(Address root) {
    SERVICE;
    host().service_initialize(root);
}
void BENCH_CALL update_elements(Address root) {
    SERVICE;
    host().service_update(root);
}
void BENCH_CALL generate_elements(Address root, uint32_t p) {
    SERVICE;
    host().service_generate(root, p);
}
void BENCH_CALL draw_elements(Address root) {
    SERVICE;
    host().service_draw(root);
}
void BENCH_CALL release_elements(Address root) {
    SERVICE;
    host().service_release(root);
}
void BENCH_CALL prepare_mouse_areas(Address areas, Address header, Address size) {
    SERVICE;
    host().service_prepare_mouse(areas, header, size);
}
void BENCH_CALL register_mouse_areas(Address areas, Address header) {
    SERVICE;
    host().service_register_mouse(areas, header);
}
void BENCH_CALL withdraw_mouse_areas(Address areas, Address header) {
    SERVICE;
    host().service_withdraw_mouse(areas, header);
}
void BENCH_CALL raise_key_event(uint32_t id, uint32_t value) {
    SERVICE;
    host().service_key_event(id, value);
}
void BENCH_CALL bind_variable(Address variable) {
    SERVICE;
    host().service_bind(variable);
}
void BENCH_CALL refresh_variable(Address variable) {
    SERVICE;
    host().service_refresh(variable);
}

// Entries the bench does not provide: a module that calls one is stopped with its offset named,
// since without knowing the entry's arguments the call cannot return safely.
template <uint32_t Slot> void BENCH_CALL missing_service() {
    // The slot number becomes the byte offset the module called through: slot 30 is reported as
    // 0x78.
    SERVICE;
    host().service_missing(Slot * 4);
}

// Makes one instantiation of missing_service per slot. Each entry thus has an address of its own
// and knows its offset without any argument from the module.
template <uint32_t... Slots>
constexpr std::array<Address, kServiceSlots> missing_table(std::integer_sequence<uint32_t, Slots...>) {
    return {address_of(reinterpret_cast<void*>(&missing_service<Slots>))...};
}

// Fills all the slots with the stopping entries first and then overwrites the 13 offered ones, so
// no slot is ever left null or unset. put takes byte offsets as the module sees them: 0x60 / 4 is
// slot 24.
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

// load writes the address of this array into each module's import table, and modules call through
// it for as long as they are loaded. It must therefore keep its place and outlive every module.
std::array<Address, kServiceSlots> g_services = make_services_table();

// Indexed with the same number as GaugeHeaderView::routine in load, so the names must stay in the
// order of the Routine values.
const char* const kRoutineNames[] = {"query", "install", "initialize", "update", "generate", "draw", "kill"};
constexpr uint32_t kMaxSoundPath = 260;

// The picture an icon's value picks: truncated, limited to 0..count-1 (0 for a value that is not
// a number). Found by comparing, not by converting the value to an integer, which on the x87
// switches the rounding mode twice and stalls the processor on every icon of every update.
int icon_state(double v, uint32_t count) {
    // Written as a negated comparison so that NaN, which compares false with everything, is caught
    // here together with values below 1. The answer is then 0, except for a count of 0 with a
    // value that is neither negative nor NaN, which gives -1 for no picture at all.
    if (!(v >= 1) || count < 2)
        return std::isnan(v) || v < 0 || count > 0 ? 0 : -1;
    // With v = 2.7 and count = 5 the range 0..4 gives mid 2, which fits, so lo = 2; then mid 3,
    // which is too high, so hi = 2, and the state is 2. A value of 9, or infinity, moves lo up at
    // each step and ends at 4, the last picture.
    uint32_t lo = 0, hi = count - 1; // the state is the last whole number from lo to hi at or below v
    while (lo < hi) {
        // Rounds up, so that two neighbours make progress: with lo = 2 and hi = 3, mid is 3.
        // Rounded down it would be 2, lo = mid would change nothing, and the loop would not end.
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
    // Both infinities and NaN are dropped here, so the shown position stays finite once it is
    // finite, and one bad update does not spoil the later ones.
    if (std::isfinite(wanted))
        shown = wanted;
}

} // namespace

// Unlike the table's services, this one may be reached with no host alive, hence the test. The
// module gets 1 even when its path is refused; the refusal is kept as a pending error and surfaces
// once the module's routine has returned.
int BENCH_CALL sound_service(const char* path, void*, uint32_t flags) {
    SERVICE;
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

// The result points into the module's gauge list. Gauges keep a reference to the entry they were
// started from, so the list must not change after load has returned.
const GaugeInfo* Module::find(const std::string& name) const {
    for (const auto& g : gauges_)
        if (g.name == name)
            return &g;
    return nullptr;
}

// Decodes a bitmap the first time it is asked for and keeps the outcome, failures included, so a
// missing bitmap is looked up in the file only once. The error text is dropped; callers get null
// and write their own message. Element plans hold on to the returned pointer between updates, so
// an entry must stay in place while the module lives.
const Picture* Module::picture(uint32_t id) const {
    auto it = pictures_.find(id);
    if (it == pictures_.end()) {
        std::string error;
        it = pictures_.emplace(id, file_->bitmap(id, error)).first;
    }
    return it->second ? &*it->second : nullptr;
}

Module::~Module() {
    // The module's finalisers run as its file closes, named with its slot.
    file_.reset();
    free_module_slot(slot_);
}

// Prepares the breadcrumb sites once, so that a call on the update path has only the routine's
// address to fill in; it stays 0 until then. The -1 values stand for no element and no mouse area.
Gauge::Gauge(Host& host, const Module& module, const GaugeInfo& info, const GaugeOptions& options)
    : host_(host), module_(module), info_(info), options_(options),
      slot_(take_gauge_slot(module.slot(), info.name)), sites_(gauge_sites(slot_)) {
    // The site's kind is computed by adding the routine number to What::QueryRoutine, so the What
    // values for the routines must follow each other in the order of Routine.
    for (uint32_t r = 0; r < RoutineCount; ++r)
        sites_[r] = {module.slot(),
                     slot_,
                     -1,
                     -1,
                     static_cast<What>(static_cast<uint32_t>(What::QueryRoutine) + r),
                     0,
                     0,
                     0};
    callback_site() = {module.slot(), slot_, -1, -1, What::GaugeCallback, 0, 0, 0};
}

Gauge::~Gauge() { free_gauge_slot(slot_); }

// Finds an element by its depth in the tree, as noted when the tree was installed. Null means that
// no installed element has that depth, which is also the answer before the first install.
const ElementState* Gauge::element(int depth) const {
    for (const auto& e : elements_)
        if (e.depth == depth)
            return &e;
    return nullptr;
}

Host::Host() : previous_(g_current) {
    prepare_breadcrumb();
    g_current = this;
}

// Undoes everything in reverse: gauges last started are killed first, then modules last loaded are
// closed first. The gauges are destroyed before the modules because each holds references into its
// module. g_current is put back last, since the kill and close routines may call services that
// find the host through it.
Host::~Host() {
    for (auto it = gauges_.rbegin(); it != gauges_.rend(); ++it)
        if ((*it)->running_) {
            // An exception leaving a destructor would end the process. Catching per gauge also
            // lets the remaining gauges be killed and the modules closed when one of them fails.
            try {
                kill(**it);
            } catch (const BenchError&) {
            }
        }
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        try {
            close_module(**it);
        } catch (const BenchError&) {
        }
    }
    gauges_.clear();
    modules_.clear();
    g_current = previous_;
}

// Runs module code under containment and turns a stop into a BenchError through stop. An error
// thrown by the body itself, such as one from throw_pending, is not a stop: it passes through to
// the caller and leaves the module usable.
template <typename F> void Host::run_contained(const Module& module, const char* activity, F&& body) {
    // Within a stretch already contained (a panel update) a stop lands at that stretch.
    if (contained()) {
        body();
        return;
    }
    // A stop jumps out of the body without running the CallMark destructors in between, so the
    // breadcrumb's depth is noted here for stop to put back.
    const uint32_t outer_sites = breadcrumb().depth;
    breadcrumb().stretch_module = module.slot_;
    const std::string stopped = contain(activity, body);
    if (!stopped.empty())
        stop(module, activity, stopped, outer_sites);
}

// Ends every stop of a module: repairs the host's own state, marks the module as failed, and
// throws. It never returns normally. From then on start and update refuse the module, and
// close_module and deliver_service pass over it.
void Host::stop(const Module& module, const char* activity, const std::string& stopped,
                uint32_t outer_sites) {
    std::string where = stop_where();
    breadcrumb().depth = outer_sites;
    // The jump skipped the lines that would have reset these. Left as they were, a stop inside a
    // value callback would keep in_callbacks_ true, and the element services of every other gauge
    // would be refused from then on.
    driving_ = nullptr;
    in_callbacks_ = false;
    pending_error_.clear();
    auto& failed = const_cast<Module&>(module);
    // Only the first failure is kept, since later errors name it as the reason the module was
    // stopped.
    if (failed.failure_.empty())
        failed.failure_ = (where.empty() ? std::string(activity) : where) + ": " + stopped;
    // One stop takes down all the gauges of the module, not just the one being driven, because
    // they share its code and data. With running_ false they are neither updated nor killed, so no
    // routine of the stopped module is called for them.
    for (auto& g : gauges_)
        if (&g->module_ == &module) {
            g->running_ = false;
            g->mouse_registered_ = false;
        }
    throw BenchError(module.file().path() + ": " + failed.failure_);
}

// For sites made on the spot, such as those of module_open or a mouse function. The mark has to be
// a named local: it must last until the call has returned, so that a stop inside the routine finds
// the site in the breadcrumb.
uint32_t Host::call(const Site& site, const uint32_t* args, uint32_t count) {
    const CallMark marked(site);
    return call_module(site.routine, args, count);
}

// Passes the site by address, so the site must stay in place and unchanged until the call returns.
// The callers use it with sites that belong to the gauge and last as long as it does.
inline uint32_t Host::call_kept(const Site& site, const uint32_t* args, uint32_t count) {
    const CallMark marked(&site);
    return call_module(site.routine, args, count);
}

inline double Host::call_f64(const Site& site, const uint32_t* args, uint32_t count) {
    const CallMark marked(&site);
    return call_module_f64(site.routine, args, count);
}

// Does nothing for a module that was not opened, is already closed, or has been stopped, so it may
// be called more than once. opened_ is cleared before the call, so that a module_close that fails
// is not tried a second time.
void Host::close_module(Module& module) {
    if (!module.opened_ || !module.failure_.empty())
        return;
    module.opened_ = false;
    run_contained(module, "closing the module", [&] {
        call({module.slot_, 0, -1, -1, What::ModuleClose, 0, 0,
              DescriptorView{module.linkage_}.module_close()},
             nullptr, 0);
    });
}

Host* Host::current() { return g_current; }

// Compares with the module's file stem and gauge name as given, case included. If the same gauge
// runs twice, the one started first is returned.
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

// Reads the tokens out of the records as they stand now, not as they were when noted, so the
// recorded addresses must still be readable. Several records with one token give a single entry,
// at the place of the first.
std::vector<uint32_t> Host::tokens_read() const {
    std::vector<uint32_t> tokens;
    for (Address at : read_variables_) {
        const uint32_t token = HostVariableView{at}.token();
        if (std::find(tokens.begin(), tokens.end(), token) == tokens.end())
            tokens.push_back(token);
    }
    return tokens;
}

Module& Host::load(const std::string& path) {
    return load(path, read_regular_file(path, kMaxModuleFileBytes));
}

// Opens the module, checks all that its exports lead to, and only then connects the services and
// calls module_open. Until the checks have passed the module belongs to the local pointer, so a
// rejection closes the file and frees the slot, and modules_ never sees it. After a failing
// module_open it does stay in modules_, though load throws.
Module& Host::load(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto module = std::make_unique<Module>();
    // Taken before the file is opened, because opening needs the slot: code that runs while the
    // file loads can then be named with its module.
    module->slot_ = take_module_slot(path);
    breadcrumb().stretch_module = module->slot_;
    breadcrumb().stretch_gauge = 0;
    module->file_ = ModuleFile::open(path, bytes, module->slot_);
    module->range_ = &module->file_->range();
    const ImageRange& image = module->file_->range();
    set_module_range(module->slot_, image.begin, image.end);
    auto reject = [&](const std::string& why) { throw BenchError(path + ": " + why); };

    // The system reads the export table as the module's file gives it.
    run_contained(*module, "looking up the module's exports", [&] {
        const CallMark looking(service_site(What::ExportLookup));
        module->linkage_ = module->file_->symbol("Linkage");
        module->import_table_ = module->file_->symbol("ImportTable");
    });
    if (!module->linkage_)
        reject("no Linkage export: not a gauge module");
    if (!module->import_table_)
        reject("no ImportTable export: not a gauge module");
    // 28 bytes are the 24 before the gauge list and the list's first 4-byte entry, the least that
    // the reads below need.
    if (std::string why = image.problem(module->linkage_, 28); !why.empty())
        reject("Linkage " + why);
    // Asks for write access because set_services stores the table's address in this record once
    // the checks are done.
    if (std::string why = image.problem(module->import_table_, 16, Access::Write); !why.empty())
        reject("ImportTable " + why);
    const DescriptorView descriptor{module->linkage_};
    const ImportTableView imports{module->import_table_};
    if (descriptor.signature() != kDescriptorSignature)
        reject("Linkage begins with " + hex(descriptor.signature()) + ", not " + hex(kDescriptorSignature));
    if (imports.request() != kServicesRequest || imports.end(0) != 0 || imports.end(1) != 0)
        reject("ImportTable is not a panel-services request");
    for (const auto& [routine, name] : {std::pair{descriptor.module_open(), "module_open"},
                                        std::pair{descriptor.module_close(), "module_close"}})
        if (std::string why = image.problem(routine, 1, Access::Execute); !why.empty())
            reject(std::string(name) + " at " + hex(routine) + " " + why);

    // Walks the zero-terminated gauge list. Each entry is checked to lie in the module before it
    // is read, so a list without an end is rejected at the module's edge.
    for (uint32_t i = 0;; ++i) {
        if (!image.holds(module->linkage_ + 24 + 4 * i, 4))
            reject("the gauge list of Linkage runs out of the module before its end");
        // Index 255 may hold only the terminating zero: a module with 255 gauges passes, one with
        // 256 is rejected here.
        if (i == kMaxGauges && descriptor.gauge(i) != 0)
            reject("the gauge list of Linkage has no end within " + std::to_string(kMaxGauges) +
                   " gauges, the most a module may list");
        const Address at = descriptor.gauge(i);
        if (at == 0)
            break;
        const std::string which = "gauge " + std::to_string(i + 1);
        // The shorter header size comes first, since the version can be read only once the header
        // is known to be there. The longer size is asked for below, when the version turns out to
        // be 0x2bc.
        if (std::string why = image.problem(at, kHeaderSize262); !why.empty())
            reject(which + ": its header " + why);
        const GaugeHeaderView header{at};
        const uint32_t version = header.version();
        if (version != kVersion262 && version != kVersion2bc)
            reject(which + ": unknown header version " + hex(version));
        if (version == kVersion2bc && !image.holds(at, kHeaderSize2bc))
            reject(which + ": its header " + image.problem(at, kHeaderSize2bc));
        GaugeInfo info{header, "", version};
        if (std::string why = image.problem(header.name(), 1); !why.empty())
            reject(which + ": its name at " + hex(header.name()) + " " + why);
        if (!read_text(header.name(), image, kMaxNameLength, info.name))
            reject(which + ": its name is not a text of at most " + std::to_string(kMaxNameLength) +
                   " characters inside its segment");
        const std::string named = "gauge \"" + info.name + "\"";
        for (uint32_t r = 0; r < RoutineCount; ++r)
            if (std::string why = image.problem(header.routine(r), 1, Access::Execute); !why.empty())
                reject(named + ": its " + kRoutineNames[r] + " routine at " + hex(header.routine(r)) + " " +
                       why);
        // header.root() reads through this pointer, so its four bytes must be checked before
        // check_tree is handed the root.
        if (std::string why = image.problem(header.root_pointer(), 4); !why.empty())
            reject(named + ": its root pointer " + why);
        std::vector<ChainEntry> chain;
        if (std::string why = check_tree(header.root(), version, image, chain); !why.empty())
            reject(named + ": " + why);
        // The mouse list and the gauge callback are read from the header only for version 0x2bc.
        // The callback is optional: zero passes, and call sites test for it again.
        if (version == kVersion2bc) {
            if (std::string why = check_mouse_areas(header.mouse_areas(), image); !why.empty())
                reject(named + ": " + why);
            if (header.callback() && !image.holds(header.callback(), 1, Access::Execute))
                reject(named + ": its gauge callback at " + hex(header.callback()) + " " +
                       image.problem(header.callback(), 1, Access::Execute));
        }
        // The distance from a picture's bitmap id to that of its mask: an element with bitmap 100
        // has its mask at 101 in version 0x2bc and at 103 in version 0x262.
        module->mask_step_ = version == kVersion2bc ? 1 : 3;
        for (const ChainEntry& entry : chain) {
            const ElementView e{entry.element};
            std::vector<uint32_t> ids{e.bitmap()};
            if (e.kind() == Kind::MovingImage || e.kind() == Kind::Sprite)
                ids.push_back(e.bitmap() + module->mask_step_);
            // An icon's pictures have consecutive ids: bitmap 200 with a count of 4 needs 200,
            // 201, 202 and 203. The first is in the list already, so the loop starts at 1.
            if (e.kind() == Kind::Icon)
                for (uint32_t k = 1; k < IconView{{e.at}}.picture_count(); ++k)
                    ids.push_back(e.bitmap() + k);
            for (uint32_t id : ids) {
                std::string error;
                // Decodes the bitmap only to see that it can be decoded; the picture is dropped,
                // and Module::picture decodes it again on first use.
                if (!module->file_->bitmap(id, error))
                    reject(named + ": element " + std::to_string(entry.depth) + " needs bitmap " +
                           std::to_string(id) + ": " + error);
            }
        }
        // start and find_running pick a gauge by its name, so a second one of the same name could
        // never be reached.
        if (module->find(info.name))
            reject("two gauges are named \"" + info.name + "\"");
        module->gauges_.push_back(info);
    }
    if (module->gauges_.empty())
        reject("Linkage lists no gauges");

    // Both connections must be made before module_open runs, since that routine may already play a
    // sound or call a service through the table.
    module->file_->route_sound(reinterpret_cast<SoundFunction>(&sound_service));
    imports.set_services(address_of(g_services.data()));
    modules_.push_back(std::move(module));
    // The Module itself lies on the heap, so this reference stays valid as modules_ grows. The
    // local pointer is empty after the move and must not be used below.
    Module& loaded = *modules_.back();
    loaded.opened_ = true;
    // No gauge is driven while module_open runs, so service_sound takes the module whose memory
    // may hold the path from here.
    loading_ = &loaded;
    run_contained(loaded, "opening the module", [&] {
        call({loaded.slot_, 0, -1, -1, What::ModuleOpen, 0, 0, descriptor.module_open()}, nullptr, 0);
    });
    loading_ = nullptr;
    // A service called from module_open can only note its error, so it is picked up here. The text
    // is moved out and cleared first, or the next call into any module would report it again.
    if (!pending_error_.empty()) {
        const std::string why = std::move(pending_error_);
        pending_error_.clear();
        throw BenchError(path + ": module_open: " + why);
    }
    return loaded;
}

// Creates the gauge, works out its drawn size, and runs query, install and initialize in that
// order. The returned reference stays valid as more gauges start, since each is held by its own
// pointer.
Gauge& Host::start(const Module& module, const std::string& gauge_name, const GaugeOptions& options) {
    const GaugeInfo* info = module.find(gauge_name);
    if (!info)
        throw BenchError(module.file().path() + ": no gauge named \"" + gauge_name + "\"");
    if (!module.failure_.empty())
        throw BenchError(module.file().path() + ": stopped before: " + module.failure_);
    gauges_.push_back(std::unique_ptr<Gauge>(new Gauge(*this, module, *info, options)));
    Gauge& gauge = *gauges_.back();
    const Picture* background = module.picture(ElementView{info->header.root()}.bitmap());
    gauge.background_w_ = background->width;
    gauge.background_h_ = background->height;
    gauge.drawn_w_ = options.width_px > 0 ? options.width_px : background->width;
    // Keeps the background's proportions: a 400 x 300 picture drawn 200 wide becomes 300 * 200 /
    // 400 = 150 high. The arithmetic is in double, so that only the final result is rounded.
    gauge.drawn_h_ =
        static_cast<int>(std::lround(double(background->height) * gauge.drawn_w_ / background->width));

    breadcrumb().stretch_gauge = gauge.slot_;
    run_contained(module, "starting the gauge", [&] {
        driving_ = &gauge;
        // Query is called by hand, not through call_routine, because its result is kept. driving_
        // is cleared before throw_pending, so that an error does not leave the gauge marked as
        // driven.
        gauge.routine_site(Query).routine = info->header.routine(Query);
        gauge.query_result_ = call_kept(gauge.routine_site(Query), nullptr, 0);
        driving_ = nullptr;
        throw_pending(gauge);
        call_routine(gauge, Install, options.install_parameter);
        call_routine(gauge, Initialize);
        if (info->version == kVersion2bc) {
            // The module never registers a version 0x2bc list itself: the host takes it from the
            // header, after ServiceInitialize so that no mouse function runs before it.
            deliver_service(gauge, kServiceInitialize);
            gauge.mouse_areas_ = info->header.mouse_areas();
            gauge.mouse_size_[0] = gauge.drawn_w_;
            gauge.mouse_size_[1] = gauge.drawn_h_;
            gauge.mouse_registered_ = true;
        }
        // Set last, so that a gauge whose start was stopped or reported an error is neither
        // updated nor killed later.
        gauge.running_ = true;
    });
    return gauge;
}

// Drives one gauge through one update. Each step throws a pending error as it returns, so after a
// failing update routine neither generate nor draw is called.
void Host::update(Gauge& gauge) {
    if (!gauge.module_.failure_.empty())
        throw BenchError(gauge.module_.file().path() + ": stopped before: " + gauge.module_.failure_);
    if (!gauge.running_)
        throw BenchError("gauge \"" + gauge.info_.name + "\" is not running");
    breadcrumb().stretch_gauge = gauge.slot_;
    run_contained(gauge.module_, "updating the gauge", [&] {
        // Before update_elements reads the elements' variables and calls their value callbacks.
        if (gauge.info_.version == kVersion2bc && gauge.info_.header.callback())
            call_callback(gauge, kServiceUpdate, 0);
        call_routine(gauge, Update);
        call_routine(gauge, Generate, gauge.options_.generate_parameter);
        call_routine(gauge, Draw);
    });
}

void Host::kill(Gauge& gauge) {
    if (!gauge.running_)
        return;
    // Cleared before the routine runs, so that a kill that fails is not repeated by the
    // destructor.
    gauge.running_ = false;
    // The host registered this version's list itself in start, so it also withdraws it. A version
    // 0x262 module does so through withdraw_mouse_areas.
    if (gauge.info_.version == kVersion2bc)
        gauge.mouse_registered_ = false;
    breadcrumb().stretch_gauge = gauge.slot_;
    run_contained(gauge.module_, "killing the gauge", [&] { call_routine(gauge, Kill); });
}

// Advances the whole panel: the tick counter first, then the airframe, then each running gauge in
// the order of starting, so that the gauges see the values of the new tick. An error or a stop in
// one gauge throws, which leaves out the later gauges of that tick and the remaining ticks.
void Host::run_ticks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        variables_[kTickToken] += 1;
        if (airframe_)
            airframe_->tick(variables_);
        // One contained stretch for the whole panel's update, in which each gauge's own is nested;
        // a stop is charged to the module of the gauge being updated.
        const uint32_t outer_sites = breadcrumb().depth;
        // Lives outside the body so that it survives a stop: the jump leaves the body without a
        // result, and this is how the stopped gauge's module is still known.
        const Gauge* updating = nullptr;
        const std::string stopped = contain("updating the gauge", [&] {
            for (auto& g : gauges_)
                if (g->running_) {
                    updating = g.get();
                    update(*g);
                }
        });
        if (!stopped.empty() && updating)
            stop(updating->module_, "updating the gauge", stopped, outer_sites);
    }
}

// A gauge without a callback, of version 0x262, or in a stopped module is passed over silently, so
// callers need not test first. running_ is not asked for, because start delivers a service before
// it sets that flag.
void Host::deliver_service(Gauge& gauge, uint32_t service_id, uint32_t value) {
    if (gauge.info_.version != kVersion2bc || !gauge.info_.header.callback() ||
        !gauge.module_.failure_.empty())
        return;
    breadcrumb().stretch_gauge = gauge.slot_;
    run_contained(gauge.module_, "calling the gauge callback",
                  [&] { call_callback(gauge, service_id, value); });
}

inline void Host::call_callback(Gauge& gauge, uint32_t service_id, uint32_t value) {
    // The gauge driven until now is kept and put back, since these calls can nest. It is put back
    // before throw_pending, which may leave the function by an exception.
    Gauge* outer = driving_;
    driving_ = &gauge;
    const uint32_t args[3] = {gauge.info_.header.at, service_id, value};
    // Read from the header at each call, so the callback the module has there now is the one that
    // runs and the one a stop is reported with.
    gauge.callback_site().routine = gauge.info_.header.callback();
    call_kept(gauge.callback_site(), args, 3);
    driving_ = outer;
    throw_pending(gauge);
}

// A version 0x2bc module names one set of routines in all its headers; they take no gauge
// argument and pass the root of the module's first gauge. The element services therefore act
// on the tree of the gauge being driven, read through its own header's root pointer.
Address Host::tree_root(const Gauge& gauge, Address passed) const {
    return gauge.info_.version == kVersion2bc ? gauge.info_.header.root() : passed;
}

// Calls one of the gauge's routines with driving_ set, which is how the services called from
// inside it learn whose tree to act on. Only install and generate take the parameter; for the
// others the count is 0 and the parameter is ignored.
inline void Host::call_routine(Gauge& gauge, Routine routine, uint32_t parameter) {
    Gauge* outer = driving_;
    driving_ = &gauge;
    Site& site = gauge.routine_site(routine);
    site.routine = gauge.info_.header.routine(routine);
    const bool takes_parameter = routine == Install || routine == Generate;
    call_kept(site, &parameter, takes_parameter ? 1 : 0);
    driving_ = outer;
    throw_pending(gauge);
}

// Notes an error instead of throwing it, because services are called from module code and a C++
// exception cannot be relied on to cross its frames. The first error is kept, as later ones often
// follow from it; it is thrown once the routine has returned to the host.
void Host::fail(const std::string& why) {
    if (pending_error_.empty())
        pending_error_ = why;
}

void Host::fail_outside(const char* service) {
    fail(std::string(service) + " was called outside any gauge routine");
}

// Empties the pending error before throwing, so that it is reported once and the next call starts
// with none.
void Host::raise_pending(const Gauge& gauge) {
    std::string why = std::move(pending_error_);
    pending_error_.clear();
    throw BenchError(gauge.module_.file().path() + ": gauge \"" + gauge.info_.name + "\": " + why);
}

// The element services act on a gauge's tree; a value callback that calls one while the host
// walks that tree is refused, so that the walk never sees its tree change beneath it.
#define ELEMENT_SERVICE(name, what)                                                                          \
    const CallMark serving(service_site(What::what));                                                        \
    ELEMENT_SERVICE_UNMARKED(name)
// The same for a service that reads nothing of the module's and calls nothing: nothing can stop
// inside it, so it marks no site for the message of a stop.
#define ELEMENT_SERVICE_UNMARKED(name)                                                                       \
    if (in_callbacks_)                                                                                       \
    return fail_in_callbacks(name)

void Host::fail_in_callbacks(const char* service) {
    fail(std::string("a value callback called ") + service + ", which serves only the gauge's routines");
}

// Returns the number of elements in the tree, counted by walking and checking it afresh. Every
// refusal returns 0 to the module and leaves the reason as the pending error.
uint32_t Host::service_query(Address root) {
    record("query_elements", root);
    const CallMark serving(service_site(What::QueryElements));
    // Written out because the ELEMENT_SERVICE macro returns nothing, while this service owes the
    // module a number.
    if (in_callbacks_) {
        fail("a value callback called query_elements, which serves only the gauge's routines");
        return 0;
    }
    Gauge* gauge = driving("query_elements");
    if (!gauge)
        return 0;
    std::vector<ChainEntry> chain;
    if (std::string why =
            check_tree(tree_root(*gauge, root), gauge->info_.version, gauge->module_.range(), chain);
        !why.empty()) {
        fail(why);
        return 0;
    }
    return static_cast<uint32_t>(chain.size());
}

void Host::service_install(Address root, uint32_t parameter) {
    record("install_elements", root, parameter);
    ELEMENT_SERVICE("install_elements", InstallElements);
    if (Gauge* gauge = driving("install_elements"))
        install_tree(*gauge, tree_root(*gauge, root));
}

// Builds what the updates need from the module's tree: a state and a plan for each element at the
// same index, and the list of those that can move. The tree is checked again because the module
// may have changed it since load; if the check fails, an earlier install stays as it was.
void Host::install_tree(Gauge& gauge, Address root) {
    std::vector<ChainEntry> chain;
    if (std::string why = check_tree(root, gauge.info_.version, gauge.module_.range(), chain); !why.empty())
        return fail(why);
    gauge.elements_.clear();
    gauge.elements_.reserve(chain.size()); // so that the moving elements' places stay where they are
    // Sized once for the whole tree, so the plan addresses handed to moving_ below stay valid.
    // Each plan starts empty, which makes the first update look up its variables and check its
    // callbacks.
    gauge.plans_.assign(chain.size(), {});
    gauge.moving_.clear();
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
        // The module finds the size of its static picture through a record that the host owns.
        // With a background 400 wide drawn at 200 the scale is 0.5, so a picture 301 wide is
        // recorded as 150.5 rounded to 151.
        if (state.kind == Kind::StaticImage) {
            auto image = std::make_unique<Gauge::HostImageRecord>();
            image->width = static_cast<int32_t>(std::lround(picture->width * scale));
            image->height = static_cast<int32_t>(std::lround(picture->height * scale));
            // The module's element now points into host memory, so the record must live until
            // service_release has set this pointer back to 0. It is held by its own pointer and
            // does not move as images_ grows.
            StaticImageView{{entry.element}}.set_image(address_of(image.get()));
            gauge.images_.push_back(std::move(image));
        }
        if (state.kind == Kind::MovingImage || state.kind == Kind::Sprite) {
            const Picture* mask =
                gauge.module_.picture(ElementView{entry.element}.bitmap() + gauge.module_.mask_step());
            if (!mask)
                return fail("element " + std::to_string(entry.depth) + " has no mask picture");
            // The mask's size is the window through which the picture is seen, in the picture's
            // own unscaled pixels. update_element subtracts it from the strip's length to get the
            // travel.
            state.window_px[0] = mask->width;
            state.window_px[1] = mask->height;
        }
        const size_t index = gauge.elements_.size();
        Gauge::ElementPlan& plan = gauge.plans_[index];
        plan.site = &gauge.sites_[kFirstElementSite + index];
        *plan.site = {gauge.module_.slot_,
                      gauge.slot_,
                      static_cast<int16_t>(entry.depth),
                      -1,
                      What::ValueCallback,
                      static_cast<uint8_t>(state.kind),
                      0,
                      0};
        // Version 0x2bc records carry their callbacks in element form, version 0x262 records in
        // variable form; the host calls only the form of the record's version.
        const AxisLayout* axes[3] = {};
        // The places in axes are the axis numbers update_element passes to evaluate_axis: 0 for x
        // or the only axis, 1 for y, 2 for rotation. The two must be changed together.
        switch (state.kind) {
        case Kind::StaticImage: break;
        case Kind::Needle: axes[0] = &NeedleView::kAxis; break;
        case Kind::MovingImage: axes[0] = &MovingImageView::kX, axes[1] = &MovingImageView::kY; break;
        case Kind::Slider: axes[0] = &SliderView::kX, axes[1] = &SliderView::kY; break;
        case Kind::Icon: axes[0] = &IconView::kAxis; break;
        case Kind::Sprite:
            axes[0] = &SpriteView::kX, axes[1] = &SpriteView::kY, axes[2] = &SpriteView::kRotation;
            break;
        }
        for (int a = 0; a < 3; ++a)
            if (axes[a])
                plan.callback_at[a] = gauge.info_.version == kVersion2bc ? axes[a]->element_callback
                                                                         : axes[a]->variable_callback;
        gauge.elements_.push_back(state);
        // Static pictures are left out, so the walk of every update touches only elements that
        // have a value. The stored addresses rely on the reserve above: a reallocation of
        // elements_ would leave them dangling.
        if (state.kind != Kind::StaticImage)
            gauge.moving_.push_back({&gauge.elements_.back(), &plan});
    }
}

// Changes nothing in the tree, which install has already prepared. The call is recorded, and it is
// refused when it comes from a value callback.
void Host::service_initialize(Address root) {
    record("initialize_elements", root);
    ELEMENT_SERVICE("initialize_elements", InitializeElements);
    driving("initialize_elements");
}

inline void Host::service_update(Address root) {
    record("update_elements", root);
    ELEMENT_SERVICE("update_elements", UpdateElements);
    if (Gauge* gauge = driving("update_elements"))
        update_tree(*gauge, tree_root(*gauge, root));
}

// Brings every moving element up to date. A root other than the installed one, as after a release
// or when the module has switched trees, is installed first; if that fails, nothing is walked.
void Host::update_tree(Gauge& gauge, Address root) {
    if (root != gauge.installed_root_) {
        install_tree(gauge, root);
        if (!pending_error_.empty())
            return;
    }
    // While this is set the element services refuse to run, so no value callback can install or
    // release a tree and pull elements_ from under the loop. A stop inside the walk skips the
    // reset below, which Host::stop then makes up for.
    in_callbacks_ = true;
    for (const Gauge::Moving& m : gauge.moving_)
        update_element(gauge, *m.state, *m.plan);
    in_callbacks_ = false;
}

// Gets one axis's value in two steps: the host variable is copied into the module's record, then
// the value callback, if there is one, computes the result from it. Without a callback the
// variable's value is the result. A token of 0 means no host variable, and the record keeps what
// the module put there.
inline double Host::evaluate_axis(const Gauge& gauge, const ElementState& state, Gauge::ElementPlan& plan,
                                  int axis, uint32_t variable_at) {
    const Address element = state.record;
    const HostVariableView variable{element + variable_at};
    if (const uint32_t token = variable.token(); token != 0) {
        // The slot found for a token is reused until the module changes the token or the variables
        // report a new generation, which saves a lookup per axis and update. A token that is not
        // found has a null slot and reads as 0.
        if (token != plan.token[axis] || plan.generation[axis] != variables_.generation()) {
            plan.token[axis] = token;
            plan.slot[axis] = variables_.find(token);
            plan.generation[axis] = variables_.generation();
        }
        variable.set_value(plan.slot[axis] ? *plan.slot[axis] : 0.0);
        if (!state.updated) // the element's record, and so its variable's, stays where it is
            note_variable(variable.at);
    }
    // The pointer is read from the record each time, so a module may switch callbacks between
    // updates. An offset of 0 in the plan means that the axis has none.
    const Address callback = plan.callback_at[axis] ? read_u32(element + plan.callback_at[axis]) : 0;
    if (!callback)
        return variable.value();
    // The pointer was checked with the records; a module may have changed it since.
    if (callback != plan.checked[axis]) {
        // Runs only when the address differs from the last one that passed, so a steady callback
        // costs one comparison per update. After a failure the address is not noted, and the next
        // update checks it again.
        if (!gauge.module_.range().holds(callback, 1, Access::Execute)) {
            fail("element " + std::to_string(state.depth) + ": its value callback now points at " +
                 hex(callback) + ", outside the module's code");
            return variable.value();
        }
        plan.checked[axis] = callback;
    }
    // The two versions pass different things: a version 0x2bc callback gets the address of its
    // element, a version 0x262 callback that of the variable record inside the element.
    const uint32_t argument = gauge.info_.version == kVersion2bc ? element : variable.at;
    plan.site->routine = callback;
    const double v = call_f64(*plan.site, &argument, 1);
    // The watcher is only told of a NaN or an infinity; the value itself is returned unchanged,
    // and update_element decides how the picture responds.
    if (value_watcher_ && !std::isfinite(v))
        value_watcher_(value_watcher_data_, {&gauge, state.depth, v});
    return v;
}

// Turns an element's values into what is shown. state.value keeps the raw results, even those that
// are not finite, while the shown position is changed by the rules of each kind.
inline void Host::update_element(Gauge& gauge, ElementState& state, Gauge::ElementPlan& plan) {
    const Address at = state.record;
    const bool first = !state.updated;
    switch (state.kind) {
    case Kind::StaticImage: return;
    case Kind::Needle: {
        const NeedleView needle{{at}};
        const double v = evaluate_axis(gauge, state, plan, 0, NeedleView::kAxis.variable);
        state.value[0] = v;
        if (std::isnan(v))
            break; // a value that compares with nothing leaves the needle where it was
        const double target_deg = plan.scale.angle_deg(needle, v);
        double& shown_deg = plan.unwrapped_deg;
        // The first value puts the needle straight on its target; later ones move it from where it
        // stands, within the limit the element gives. The running angle is kept unfolded in the
        // plan, and only its folded copy goes into the state.
        shown_deg = first ? target_deg : turn_toward(shown_deg, target_deg, needle.rotation_limit_deg());
        state.needle_deg = fold_deg(shown_deg);
        break;
    }
    case Kind::MovingImage: {
        const MovingImageView strip{{at}};
        // The module may put another bitmap id in its record at any time, so the kept picture is
        // used only while the id is the same. The null test forces the lookup on the first update,
        // whatever the id.
        if (strip.bitmap() != plan.bitmap || !plan.picture) {
            plan.picture = gauge.module_.picture(strip.bitmap());
            plan.bitmap = strip.bitmap();
        }
        const Picture* picture = plan.picture;
        if (!picture)
            return fail("element " + std::to_string(state.depth) + " now names bitmap " +
                        std::to_string(strip.bitmap()) + ", which the module lacks");
        const double range[2][2] = {{strip.x_min(), strip.x_max()}, {strip.y_min(), strip.y_max()}};
        const int length_px[2] = {picture->width, picture->height};
        const uint32_t variable_at[2] = {MovingImageView::kX.variable, MovingImageView::kY.variable};
        for (int a = 0; a < 2; ++a) {
            const double v = evaluate_axis(gauge, state, plan, a, variable_at[a]);
            state.value[a] = v;
            // The strip can travel its own length less the window: a picture 300 pixels wide
            // behind a window of 100 has 200 to move. The last offset is passed in as well, as the
            // position to start from.
            state.strip_offset_px[a] = strip_offset_px(
                v, range[a][0], range[a][1], length_px[a] - state.window_px[a], state.strip_offset_px[a]);
        }
        break;
    }
    case Kind::Slider: {
        const SliderView slider{{at}};
        state.value[0] = evaluate_axis(gauge, state, plan, 0, SliderView::kX.variable);
        state.value[1] = evaluate_axis(gauge, state, plan, 1, SliderView::kY.variable);
        // The scale is in pixels per unit: a value of 2.5 with a scale of 4 shifts the picture by
        // 10. Each axis stands alone, so a bad x does not hold back y.
        move_if_finite(state.slide_px[0], state.value[0] * slider.x_scale());
        move_if_finite(state.slide_px[1], state.value[1] * slider.y_scale());
        break;
    }
    case Kind::Icon: {
        const IconView icon{{at}};
        const double v = evaluate_axis(gauge, state, plan, 0, IconView::kAxis.variable);
        state.value[0] = v;
        state.icon_state = icon_state(v, icon.picture_count());
        break;
    }
    case Kind::Sprite: {
        const SpriteView sprite{{at}};
        // The callbacks run in the order x, y, rotation, and all three have run before anything is
        // moved.
        state.value[0] = evaluate_axis(gauge, state, plan, 0, SpriteView::kX.variable);
        state.value[1] = evaluate_axis(gauge, state, plan, 1, SpriteView::kY.variable);
        state.value[2] = evaluate_axis(gauge, state, plan, 2, SpriteView::kRotation.variable);
        move_if_finite(state.slide_px[0], state.value[0] * sprite.x_scale());
        move_if_finite(state.slide_px[1], state.value[1] * sprite.y_scale());
        move_if_finite(state.sprite_deg, state.value[2] * sprite.rotation_scale());
        break;
    }
    }
    // Ends the first update: from here on evaluate_axis no longer notes the element's variables,
    // and a needle turns instead of jumping.
    state.updated = true;
}

// Nothing is generated in this service or drawn in the next: both calls are recorded, refused from
// a value callback, and otherwise leave the gauge as it is.
inline void Host::service_generate(Address root, uint32_t parameter) {
    record("generate_elements", root, parameter);
    ELEMENT_SERVICE_UNMARKED("generate_elements");
    driving("generate_elements");
}

inline void Host::service_draw(Address root) {
    record("draw_elements", root);
    ELEMENT_SERVICE_UNMARKED("draw_elements");
    driving("draw_elements");
}

void Host::service_release(Address root) {
    record("release_elements", root);
    ELEMENT_SERVICE("release_elements", ReleaseElements);
    Gauge* gauge = driving("release_elements");
    if (!gauge)
        return;
    // The module's pointers are zeroed before the records they point to are destroyed; the other
    // way round, the module would for a moment hold addresses of freed memory.
    for (const ElementState& state : gauge->elements_)
        if (state.kind == Kind::StaticImage)
            StaticImageView{{state.record}}.set_image(0);
    gauge->images_.clear();
    // No installed tree has root 0, so the next update of a real root installs again. The element
    // states are kept and can still be read after the release.
    gauge->installed_root_ = 0;
}

// Takes the mouse list and the size it is scaled to, but does not yet make it live; that is for
// register_mouse_areas. Nothing is stored until both the list and the size have passed their
// checks.
void Host::service_prepare_mouse(Address areas, Address header, Address size) {
    record("prepare_mouse_areas", areas, header, size);
    ELEMENT_SERVICE("prepare_mouse_areas", PrepareMouseAreas);
    Gauge* gauge = driving("prepare_mouse_areas");
    if (!gauge)
        return;
    if (std::string why = check_mouse_areas(areas, gauge->module_.range()); !why.empty())
        return fail(why);
    // The size is the module's, the picture record's the host made for it, or on the stack.
    bool size_ok = gauge->module_.range().holds(size, 8) || on_contained_stack(size, 8);
    // A module may pass the address of the width and height inside the record that install gave
    // it. All 8 bytes must lie within one such record.
    for (const auto& image : gauge->images_)
        size_ok = size_ok ||
                  (size >= address_of(image.get()) && size + 8 <= address_of(image.get()) + sizeof *image);
    if (!size_ok)
        return fail("prepare_mouse_areas was given a size at " + hex(size) +
                    ", neither in the module nor in a picture record of the host's");
    gauge->mouse_areas_ = areas;
    gauge->mouse_size_[0] = read_i32(size);
    gauge->mouse_size_[1] = read_i32(size + 4);
}

void Host::service_register_mouse(Address areas, Address header) {
    record("register_mouse_areas", areas, header);
    ELEMENT_SERVICE("register_mouse_areas", RegisterMouseAreas);
    Gauge* gauge = driving("register_mouse_areas");
    if (!gauge)
        return;
    // Only the list that prepare_mouse_areas has checked may go live, so comparing the address is
    // enough here and the list is not walked again.
    if (areas != gauge->mouse_areas_)
        return fail("register_mouse_areas names a list that prepare_mouse_areas was not given");
    gauge->mouse_registered_ = true;
}

// Clears only the flag. The list and its size stay, so the module can register the same list again
// without preparing it anew.
void Host::service_withdraw_mouse(Address areas, Address header) {
    record("withdraw_mouse_areas", areas, header);
    ELEMENT_SERVICE("withdraw_mouse_areas", WithdrawMouseAreas);
    if (Gauge* gauge = driving("withdraw_mouse_areas"))
        gauge->mouse_registered_ = false;
}

void Host::service_key_event(uint32_t id, uint32_t value) {
    record("raise_key_event", id, value);
    send_key_event(id, value);
}

// Shared by the module's service and by clicks, so both have the same effect: the event is
// recorded, window states are switched, and the airframe is told.
void Host::send_key_event(uint32_t id, uint32_t value) {
    key_events_.push({id, value});
    // Each event of a window flips its state: erase finds nothing the first time, so the id is
    // inserted; the second time erase removes it and the insert is skipped.
    if (window_events_.count(id) && !toggled_windows_.erase(id))
        toggled_windows_.insert(id);
    if (airframe_)
        airframe_->key_event(id, value, variables_);
}

bool Host::variable_record_found(const Module* module, Address at, uint32_t size) const {
    if (!module)
        return on_contained_stack(at, size);
    // The size is compared with the room left in the segment, not added to the address, so a
    // record near the top of the address space cannot wrap round and pass.
    if (const Segment* s = module->range().segment_of(at); s && s->writable && size <= s->end - at) {
        module->variables_segment_ = s;
        return true;
    }
    return on_contained_stack(at, size);
}

void Host::fail_variable_record(const char* service, Address variable) {
    fail(std::string(service) + " was given a variable record at " + hex(variable) +
         ", outside the module's writable data");
}

// Only notes the record; its value is not written until a refresh or an element update.
void Host::service_bind(Address variable) {
    record("bind_variable", variable);
    // The record is checked before it is read: nothing can stop here, so no site is marked.
    if (!variable_record_ok(variable, kHostVariableSize))
        return fail_variable_record("bind_variable", variable);
    note_variable(variable);
}

inline void Host::service_refresh(Address variable) {
    record("refresh_variable", variable);
    // The record is checked before it is read: nothing can stop here, so no site is marked.
    if (!variable_record_ok(variable, kHostVariableSize))
        return fail_variable_record("refresh_variable", variable);
    const HostVariableView view{variable};
    // Notes the record and writes the current value for its token back into it, so a module that
    // never bound the variable is served as well.
    view.set_value(noted_value(note_variable(variable), view.token()));
}

void Host::service_sound(const char* path, uint32_t flags) {
    record("PlaySoundA", address_of(path), flags);
    const CallMark serving(service_site(What::PlaySound));
    // The path is a text of the module's, or one it made on its stack.
    std::string text;
    const Address at = address_of(path);
    // The path may lie in the driven gauge's module or, while module_open runs, in the one being
    // loaded. With neither, only a text on the contained stack is accepted.
    const Module* module = driving_ ? &driving_->module_ : loading_;
    bool ok = module && read_text(at, module->range(), kMaxSoundPath, text);
    // Checks each byte before reading it, as the text may end right at the edge of the stack. The
    // last index is 260, so a path of 260 characters with its terminator still passes and a longer
    // one is refused.
    for (uint32_t i = 0; !ok && i <= kMaxSoundPath && on_contained_stack(at + i, 1); ++i) {
        if (path[i] == 0) {
            ok = true;
            break;
        }
        text.push_back(path[i]);
    }
    if (!ok)
        return fail("PlaySoundA was given a path at " + hex(at) + " that is not a text of the module's");
    sounds_.push({text, flags});
}

// Uses abandon and not fail, since the call must not return to the module: the whole stretch ends
// here and the module counts as stopped.
void Host::service_missing(uint32_t offset) {
    abandon("it called panel service " + hex(offset) + ", which the bench does not provide");
}

// Finds the mouse area under a point given in the coordinates of mouse_size_, then sends its key
// event and calls its mouse function. A gauge with no registered list, or a point that no area
// holds, does nothing.
void Host::click(Gauge& gauge, int x_px, int y_px) {
    if (!gauge.mouse_registered_ || !gauge.mouse_areas_)
        return;
    // Boxes are given in background pixels and scaled to the mouse size: with a background 400
    // wide and a mouse size of 200, sx is 0.5 and a box at 100 starts at 50.
    const double sx = double(gauge.mouse_size_[0]) / gauge.background_w_;
    const double sy = double(gauge.mouse_size_[1]) / gauge.background_h_;
    struct Frame {
        double x, y;
        bool holds;
    };
    // The parents open at this point of the list, innermost last. The list is flat, so this stack
    // is what gives a child its origin; the pop below relies on parents and their ends being
    // balanced.
    std::vector<Frame> open;
    MouseAreaView hit{0};
    double hit_x = 0, hit_y = 0;
    size_t hit_depth = 0;
    for (MouseAreaView area{gauge.mouse_areas_}; area.kind() != AreaEnd; area = area.next()) {
        const double px = open.empty() ? 0 : open.back().x, py = open.empty() ? 0 : open.back().y;
        const bool parent_holds = open.empty() || open.back().holds;
        double bx = px + area.box_x() * sx, by = py + area.box_y() * sy;
        double bw = area.box_width() * sx, bh = area.box_height() * sy;
        // The outermost entry covers the whole mouse size whatever its own box says, and its
        // corner is the origin for all the others.
        if (open.empty()) {
            bx = by = 0;
            bw = gauge.mouse_size_[0];
            bh = gauge.mouse_size_[1];
        }
        // The right and lower edges are excluded, so areas that touch do not both hold a point: a
        // box at 50 and 20 wide holds 50 to 69. An area also counts only where its parent holds
        // the point.
        const bool inside = parent_holds && x_px >= bx && x_px < bx + bw && y_px >= by && y_px < by + bh;
        switch (area.kind()) {
        case AreaParent: open.push_back({bx, by, inside}); break;
        case AreaEndParent: open.pop_back(); break;
        case AreaChild:
            // The most deeply nested child wins, and among children of equal depth the one listed
            // first. A child outside any parent has depth 0 and is not picked.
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
    // Comes before the function and its checks, so the key event is sent even if the function is
    // then refused or stopped.
    if (hit.event_id())
        send_key_event(hit.event_id(), 0);
    if (hit.function()) {
        if (!gauge.module_.failure_.empty())
            throw BenchError(gauge.module_.file().path() + ": stopped before: " + gauge.module_.failure_);
        // The area's place in the list, counted in records from its start; messages use it to name
        // the area.
        const int area = static_cast<int>((hit.at - gauge.mouse_areas_) / kMouseAreaSize);
        // The list may have been changed since it was checked, so the function's address is tested
        // again right before the call. A bad one throws without marking the module as stopped.
        if (!gauge.module_.range().holds(hit.function(), 1, Access::Execute))
            throw BenchError(gauge.module_.file().path() + ": gauge \"" + gauge.info_.name +
                             "\": mouse area " + std::to_string(area) + ": its mouse function at " +
                             hex(hit.function()) + " " +
                             gauge.module_.range().problem(hit.function(), 1, Access::Execute));
        breadcrumb().stretch_gauge = gauge.slot_;
        run_contained(gauge.module_, "calling a mouse function", [&] {
            // The function gets the point relative to the corner of its own area: a click at 65 in
            // an area that starts at 50 is passed as 15. The pair lies in this frame, so the
            // address is good only during the call.
            int32_t point[2] = {static_cast<int32_t>(std::lround(x_px - hit_x)),
                                static_cast<int32_t>(std::lround(y_px - hit_y))};
            Gauge* outer = driving_;
            driving_ = &gauge;
            const uint32_t args[2] = {address_of(point), hit.mouse_flags()};
            call({gauge.module_.slot_, gauge.slot_, -1, static_cast<int16_t>(area), What::MouseFunction, 0, 0,
                  hit.function()},
                 args, 2);
            driving_ = outer;
            throw_pending(gauge);
        });
    }
}

} // namespace bench
