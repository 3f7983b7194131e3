// The breadcrumb: slots for modules, gauges and their call sites, and the texts made from them.
#include "bench/host/breadcrumb.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "bench/host/guard.h"
#include "bench/host/views.h"
#include "bench/host/watch.h"

namespace bench {
namespace {

// Indexed by the value of What, so the texts must stand in the enum's order.
constexpr const char* kWhatTexts[] = {
    "",
    "query routine",
    "install routine",
    "initialize routine",
    "update routine",
    "generate routine",
    "draw routine",
    "kill routine",
    "gauge callback",
    "value callback",
    "mouse function",
    "module_open routine",
    "module_close routine",
    "constructors (run as the system loader opens it)",
    "entry routine (DllMain)",
    "finalisers (run as the system loader closes it)",
    "query_elements",
    "install_elements",
    "initialize_elements",
    "update_elements",
    "generate_elements",
    "draw_elements",
    "release_elements",
    "prepare_mouse_areas",
    "register_mouse_areas",
    "withdraw_mouse_areas",
    "PlaySoundA",
    "lookup of its exports",
    "reading of its bitmap resources",
};
// Catches a text missing or left over, but not two that are swapped.
static_assert(std::size(kWhatTexts) == static_cast<size_t>(What::Count));

// The sites of gauges that found no slot: they name the module alone.
Site g_spare_sites[kSitesPerGauge];

// Always ends the field with a null, so `size` must be at least 1. In a field of 8, "abcdefghij"
// is first cut to "abcdefg" and then becomes "abcd...". A field of 4 or less is cut without dots,
// which would leave nothing of the text.
void copy_text(char* field, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
    // A text cut short says so.
    if (text.size() > n && size > 4)
        std::memcpy(field + n - 3, "...", 3);
}

// The stack holds addresses as the process that wrote the block saw them, while `b` may lie
// elsewhere in the reader. The block's recorded address turns each into an offset: self 0x1000 and
// at 0x1240 give 0x240 into `b`. An address below the block wraps to a huge offset and is rejected
// like one past the end; a misaligned one is rejected too.
const Site* site_at(const Breadcrumb& b, Address at) {
    const Address offset = at - (b.self ? b.self : address_of(&b));
    if (offset % alignof(Site) != 0 || offset > sizeof(Breadcrumb) - sizeof(Site))
        return nullptr;
    return reinterpret_cast<const Site*>(reinterpret_cast<const char*>(&b) + offset);
}

// Slot numbers start at 1, and 0 means none. A number out of range gives null instead of an index
// outside the array.
const ModuleSlot* module_at(const Breadcrumb& b, uint16_t module) {
    return module > 0 && module <= kModuleSlots ? &b.modules[module - 1] : nullptr;
}

const GaugeSlot* gauge_at(const Breadcrumb& b, uint16_t gauge) {
    return gauge > 0 && gauge <= kGaugeSlots ? &b.gauges[gauge - 1] : nullptr;
}

// Module code: a routine the bench calls, or code of the module's that the system runs for it.
bool module_code(const Site& site) {
    return site.routine != 0 || site.what == What::Constructors || site.what == What::EntryRoutine ||
           site.what == What::Finalisers;
}

// A value outside the enum reads as "code", so an odd value in the block cannot index past the
// table.
const char* what_of(const Site& site) {
    return site.what < What::Count ? kWhatTexts[static_cast<size_t>(site.what)] : "code";
}

} // namespace

#if defined(_WIN32)
namespace {
// The block of a process that no parent watches.
Breadcrumb g_own;
} // namespace
// constinit makes the pointer valid before any dynamic initialiser runs, so code called from one
// can already use the block.
constinit Breadcrumb* g_breadcrumb = &g_own;
#else
Breadcrumb g_breadcrumb_block;
#endif

const char* what_text(What what) { return what < What::Count ? kWhatTexts[static_cast<size_t>(what)] : ""; }

// Must run in the process that writes the block: `self` is the block's address there, and site_at
// measures from it. Each service entry is given its own index as `what`, so services[w] names
// service w.
void use_breadcrumb(Breadcrumb* block) {
    block->magic = kBreadcrumbMagic;
    block->size = sizeof *block;
    block->self = address_of(block);
    for (size_t w = 0; w < static_cast<size_t>(What::Count); ++w)
        block->services[w].what = static_cast<What>(w);
#if defined(_WIN32)
    g_breadcrumb = block;
#endif
}

// Folders of copies, and the folders their modules are named from.
std::vector<std::pair<std::string, std::string>>& copies() {
    // Built at the first call, so it does not depend on the order in which files' globals are
    // initialised.
    static std::vector<std::pair<std::string, std::string>> folders;
    return folders;
}

// The old entry goes first, so a folder has at most one name; an empty `as_folder` only removes
// it.
void name_copies_from(const std::string& folder, const std::string& as_folder) {
    auto& folders = copies();
    std::erase_if(folders, [&](const auto& kept) { return kept.first == folder; });
    if (!as_folder.empty())
        folders.emplace_back(folder, as_folder);
}

void calls_too_deep() {
    abandon("calls nest " + std::to_string(kMaxCallDepth) +
            " deep: the module's routines call back into it through the bench in a loop");
}

// The magic number marks a block already set up, so a repeated call changes nothing.
void prepare_breadcrumb() {
    if (breadcrumb().magic != kBreadcrumbMagic)
        use_breadcrumb(&breadcrumb());
}

// Takes the first free slot and returns its index plus one, or 0 when all are used. The other
// functions here accept that 0, so a caller can go on without a slot.
uint16_t take_module_slot(const std::string& path) {
    Breadcrumb& b = breadcrumb();
    for (size_t i = 0; i < kModuleSlots; ++i)
        if (!b.modules[i].used) {
            ModuleSlot& slot = b.modules[i];
            slot.used = 1;
            // An empty range matches no address, so breadcrumb_code_text finds nothing in this
            // slot until set_module_range is called.
            slot.begin = slot.end = 0;
            std::string named = path;
            for (const auto& [folder, as_folder] : copies())
                if (named.starts_with(folder + "/")) {
                    // With folder "/tmp/c1" named as "/sim", "/tmp/c1/fuel.gau" becomes
                    // "/sim/fuel.gau". The slash in the test above keeps "/tmp/c10" from matching.
                    named = as_folder + named.substr(folder.size());
                    break;
                }
            copy_text(slot.path, sizeof slot.path, named);
            return static_cast<uint16_t>(i + 1);
        }
    return 0;
}

void set_module_range(uint16_t module, Address begin, Address end) {
    if (module == 0)
        return;
    breadcrumb().modules[module - 1].begin = begin;
    breadcrumb().modules[module - 1].end = end;
}

void free_module_slot(uint16_t module) {
    if (module != 0)
        breadcrumb().modules[module - 1].used = 0;
}

uint16_t take_gauge_slot(uint16_t module, const std::string& name) {
    Breadcrumb& b = breadcrumb();
    for (size_t i = 0; i < kGaugeSlots; ++i)
        if (!b.gauges[i].used) {
            GaugeSlot& slot = b.gauges[i];
            slot.used = 1;
            slot.module = module;
            copy_text(slot.name, sizeof slot.name, name);
            return static_cast<uint16_t>(i + 1);
        }
    return 0;
}

void free_gauge_slot(uint16_t gauge) {
    if (gauge != 0)
        breadcrumb().gauges[gauge - 1].used = 0;
}

// Gauges without a slot all share the one spare array, so what one writes there the next
// overwrites.
Site* gauge_sites(uint16_t gauge) { return gauge ? breadcrumb().gauges[gauge - 1].sites : g_spare_sites; }

void set_doing(const std::string& text) { copy_text(breadcrumb().doing, sizeof breadcrumb().doing, text); }

// Stops at `size` when the field has no null, so a field filled to its last byte is still read
// within bounds.
std::string field_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// `end` is exclusive: with begin 0x10000, an ip of 0x10250 gives the file name and offset 0x250.
// Both kinds of slash are looked for, and an address in no used module's range is left to the
// platform's lookup.
std::string breadcrumb_code_text(const Breadcrumb& b, Address ip) {
    for (const ModuleSlot& m : b.modules)
        if (m.used && ip >= m.begin && ip < m.end) {
            std::string file = field_text(m.path, sizeof m.path);
            const size_t slash = file.find_last_of("/\\");
            if (slash != std::string::npos)
                file = file.substr(slash + 1);
            return file + "+" + hex(ip - m.begin);
        }
    return platform_code_text(ip);
}

// Walks from the innermost call outwards and takes the first site that names a module. With none
// on the stack, the module of the current stretch is used, and "" means that neither is known.
std::string where_module(const Breadcrumb& b) {
    for (uint32_t i = std::min<uint32_t>(b.depth, kMaxCallDepth); i-- > 0;)
        if (const Site* site = site_at(b, b.stack[i]))
            if (const ModuleSlot* m = module_at(b, site->module))
                return field_text(m->path, sizeof m->path);
    if (const ModuleSlot* m = module_at(b, b.stretch_module))
        return field_text(m->path, sizeof m->path);
    return "";
}

// The stack is passed apart from the block, so it need not be the block's own; its addresses are
// still resolved against the block.
std::string where_text(const Breadcrumb& b, const Address* stack, uint32_t depth) {
    depth = std::min<uint32_t>(depth, kMaxCallDepth);
    // The innermost call of module code, and the bench's own service it is in, if it is in one.
    const Site* inner = nullptr;
    for (uint32_t i = depth; i-- > 0 && !inner;)
        if (const Site* site = site_at(b, stack[i]); site && module_code(*site))
            inner = site;
    // The top of the stack, whatever it is. It is the same site as `inner` when module code made
    // the latest call, and a different one when the module has called into a service.
    const Site* last = depth > 0 ? site_at(b, stack[depth - 1]) : nullptr;
    std::string text;
    // Outside any module call, the gauge of the current stretch is named instead.
    const GaugeSlot* gauge = gauge_at(b, inner ? inner->gauge : b.stretch_gauge);
    if (gauge && gauge->name[0])
        text = "gauge \"" + field_text(gauge->name, sizeof gauge->name) + "\": ";
    if (inner && inner->element >= 0)
        text += "element " + std::to_string(inner->element) + " (" +
                kind_name(static_cast<Kind>(inner->kind)) + "): ";
    if (inner && inner->area >= 0)
        text += "mouse area " + std::to_string(inner->area) + ": ";
    if (inner) {
        const ModuleSlot* module = module_at(b, inner->module);
        // Stays 0 without a slot or a range, and the offset is then left out. With begin 0x400000,
        // a routine at 0x401200 is given as 0x1200, which holds wherever the module is loaded.
        const Address base = module ? module->begin : 0;
        text += std::string("its ") + what_of(*inner) +
                (base && inner->routine >= base ? " (at +" + hex(inner->routine - base) + ")" : "");
    }
    // Added after the routine, as in "its draw routine, in the bench's PlaySoundA", or alone when
    // no module code is on the stack.
    const bool in_service = last && !module_code(*last) && last->what != What::None;
    if (in_service)
        text += std::string(inner ? ", " : "") + "in the bench's " + what_of(*last);
    // Neither a module call nor a service is on the stack, so the recorded activity has to tell. A
    // known gauge without an activity still gives a text; with neither, the result is empty.
    if (!inner && !in_service) {
        const std::string activity = field_text(b.activity, sizeof b.activity);
        if (activity.empty() && text.empty())
            return "";
        text += activity.empty() ? "in the bench's own code" : activity;
    }
    // Takes off a colon or space left at the end, as when the activity text ends in one.
    while (!text.empty() && (text.back() == ' ' || text.back() == ':'))
        text.pop_back();
    return text;
}

} // namespace bench
