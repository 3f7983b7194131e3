// What the bench's command process keeps in memory its parent reads: where it is, to the module call.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/host/memory.h"

namespace bench {

// Calls into module code and the bench's services that may be open at once.
constexpr int kMaxCallDepth = 16;
constexpr size_t kModuleSlots = 256;
constexpr size_t kGaugeSlots = 1024;
constexpr size_t kPathBytes = 1024;
constexpr size_t kGaugeNameBytes = 256;
constexpr size_t kMaxChainElements = 256;
// A gauge's seven routines and its gauge callback, then one value callback an element.
constexpr size_t kFirstElementSite = 8;
constexpr size_t kSitesPerGauge = kFirstElementSite + kMaxChainElements;
constexpr size_t kTextBytes = 512;
constexpr size_t kFailedModules = 32;

// What the bench is calling, as a message names it.
enum class What : uint8_t {
    None,
    // A gauge's routines, in the header's order, then the module's other code.
    QueryRoutine,
    InstallRoutine,
    InitializeRoutine,
    UpdateRoutine,
    GenerateRoutine,
    DrawRoutine,
    KillRoutine,
    GaugeCallback,
    ValueCallback,
    MouseFunction,
    ModuleOpen,
    ModuleClose,
    Constructors,
    EntryRoutine,
    Finalisers,
    // The bench's own services, and its work on the module's records through the system.
    QueryElements,
    InstallElements,
    InitializeElements,
    UpdateElements,
    GenerateElements,
    DrawElements,
    ReleaseElements,
    PrepareMouseAreas,
    RegisterMouseAreas,
    WithdrawMouseAreas,
    PlaySound,
    ExportLookup,
    BitmapResource,
    Count,
};

// "value callback", "update_elements", ...
const char* what_text(What what);

// One call the bench is in: module code it called (routine not 0) or a service of its own.
// Plain data, so that the breadcrumb's slots start as zeroed memory: no element and no area are -1.
struct Site {
    uint16_t module; // module slot + 1; 0 for none
    uint16_t gauge;  // gauge slot + 1; 0 for none
    int16_t element;
    int16_t area;
    What what;
    uint8_t kind; // the element's kind, where there is an element
    uint16_t unused;
    Address routine;
};

struct ModuleSlot {
    uint32_t used;
    Address begin, end; // where the module lies once loaded
    char path[kPathBytes];
};

struct GaugeSlot {
    uint16_t module;
    uint16_t used;
    char name[kGaugeNameBytes];
    Site sites[kSitesPerGauge];
};

// How a contained stretch was stopped, in the platform's terms, for the message.
struct StopRecord {
    uint32_t stop;  // Stop: fault, runaway, abandoned; 0 none
    uint32_t code;  // the signal, or the exception code
    int32_t detail; // the signal's code, or the access kind
    Address address, ip, sp;
    Address stack_top;  // where the stretch's frame lay
    uint32_t error;     // the page-fault error code
    uint32_t memory_kb; // the process's address space as it stopped
    char text[kTextBytes];
};

// What a parent asks of a fresh process for a command that goes on after a failure.
struct Resume {
    uint32_t resumable; // the command can be taken up again after a failed unit
    uint32_t unit;      // the unit under way
    uint32_t after;     // units up to and with this one are done (set by the parent)
    uint32_t failed;    // nonzero: unit `after` failed, and `failure` says how
    uint32_t words[8];  // the command's own counts, carried from process to process
    char failure[kTextBytes * 2];
    uint32_t failed_modules;
    char failed_module[kFailedModules][kPathBytes];
};

// Whole pages, so that the memory a parent shares with its child can lie over it.
struct alignas(4096) Breadcrumb {
    uint32_t magic;
    uint32_t size;
    Address self;      // where the command's process has this block
    uint32_t nonce[2]; // the parent's words for this child: a frame without them is not its
    uint32_t pid;      // the command's process
    uint32_t forked;   // the process that a module's fork made, once it began
    uint64_t memory_limit_bytes;
    std::atomic<uint32_t> memory_kb; // the child's memory as it last looked (where the parent cannot)

    // The heartbeat: outermost contained stretches begun, and whether one is under way.
    std::atomic<uint32_t> serial;
    std::atomic<uint32_t> in_stretch;
    const char* activity_from; // the text `activity` was copied from, in the command's process
    char activity[64];
    uint16_t stretch_module, stretch_gauge;
    // What the command is doing, in its own words ("exercise: update 17 (...)"), or "".
    char doing[kTextBytes];

    // The calls under way, innermost last: the command process's addresses of their sites.
    uint32_t depth;
    Address stack[kMaxCallDepth];
    Address forked_stack[kMaxCallDepth]; // as they stood when a module forked
    uint32_t forked_depth;
    Site scratch[kMaxCallDepth];
    Site services[static_cast<size_t>(What::Count)];
    StopRecord stopped;
    Resume resume;

    ModuleSlot modules[kModuleSlots];
    GaugeSlot gauges[kGaugeSlots];
};

inline constexpr uint32_t kBreadcrumbMagic = 0x42434231; // "BCB1"

// The process's breadcrumb: the block its parent shares, else one of its own. On Linux it lies at
// one place in every process of the bench (the parent maps the memory it shares with its child
// over it), so that reaching it, as each call into a module does, costs no load of its address.
#if defined(_WIN32)
extern Breadcrumb* g_breadcrumb;
inline Breadcrumb& breadcrumb() { return *g_breadcrumb; }
#else
extern Breadcrumb g_breadcrumb_block;
inline Breadcrumb& breadcrumb() { return g_breadcrumb_block; }
#endif
// Makes `block`, zeroed memory, the process's breadcrumb: marked, its service sites set.
void use_breadcrumb(Breadcrumb* block);
// Readies the process's own block when no parent gave one (the first host does it).
void prepare_breadcrumb();
// The site of one of the bench's services.
inline Site* service_site(What what) { return &breadcrumb().services[static_cast<size_t>(what)]; }

// Marks a call as under way for as long as it lasts, in the breadcrumb's stack. Not popped by a
// stop: the stop's handling reads the sites, then empties them. A site kept for the purpose (a
// gauge's routines, an element's value callback, a service) is marked by its address; one made
// for a single call is kept in the breadcrumb while the call runs.
[[noreturn]] void calls_too_deep();
class CallMark {
public:
    explicit CallMark(const Site* site) {
        Breadcrumb& b = breadcrumb();
        if (b.depth >= kMaxCallDepth)
            calls_too_deep();
        b.stack[b.depth++] = address_of(site);
    }
    explicit CallMark(const Site& site) {
        Breadcrumb& b = breadcrumb();
        if (b.depth >= kMaxCallDepth)
            calls_too_deep();
        b.scratch[b.depth] = site;
        b.stack[b.depth] = address_of(&b.scratch[b.depth]);
        ++b.depth;
    }
    ~CallMark() { --breadcrumb().depth; }
    CallMark(const CallMark&) = delete;
    CallMark& operator=(const CallMark&) = delete;
};

// Modules loaded from copies in `folder` are named in the breadcrumb (and so in the parent's line)
// by the files in `as_folder` they were copied from; an empty `as_folder` forgets the folder.
void name_copies_from(const std::string& folder, const std::string& as_folder);

// Slots for the sites of a module and of a gauge; 0 when every slot is taken.
uint16_t take_module_slot(const std::string& path);
void set_module_range(uint16_t module, Address begin, Address end);
void free_module_slot(uint16_t module);
uint16_t take_gauge_slot(uint16_t module, const std::string& name);
void free_gauge_slot(uint16_t gauge);
// The gauge's sites; a gauge without a slot shares one spare set.
Site* gauge_sites(uint16_t gauge);

// What the command is doing, in its own words, for the message should it stop ("" clears it).
void set_doing(const std::string& text);

// Texts made from a breadcrumb, in the command's process or in its parent.
// The module named by the innermost call, else by the stretch: its path, or "".
std::string where_module(const Breadcrumb& b);
// "gauge "Fixture Gauge": element 1 (Needle): its value callback (at +0x1a2c), in the bench's
// update_elements"; with no call open, the stretch's gauge and activity; "" for nothing known.
std::string where_text(const Breadcrumb& b, const Address* stack, uint32_t depth);
inline std::string where_text(const Breadcrumb& b) { return where_text(b, b.stack, b.depth); }
// "Zarek_AOA.so+0x1a2c" for code in a module the breadcrumb holds, else what the platform knows.
std::string breadcrumb_code_text(const Breadcrumb& b, Address ip);
// A text field of the block as a string, however it was left.
std::string field_text(const char* field, size_t size);

} // namespace bench
