// ELF32 (i386) shared-object checks: every offset and address the loader follows lies in the file.
#include "bench/host/elf_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

namespace bench {
namespace {

// Program header types and segment flag bits as the ELF format numbers them.
constexpr uint32_t kLoad = 1, kDynamic = 2, kInterp = 3, kNote = 4, kPhdr = 6, kTls = 7;
constexpr uint32_t kGnuEhFrame = 0x6474e550, kGnuRelro = 0x6474e552, kGnuProperty = 0x6474e553;
constexpr uint32_t kExecutable = 1, kWritable = 2;
// Limits on counts taken from the file. They bound the time and memory a malformed file can cost,
// and keep sums such as buckets + chains well inside 32 bits.
constexpr uint32_t kMaxHeaders = 64;
constexpr uint32_t kMaxSpan = 256u << 20;
constexpr uint32_t kMaxDynamic = 4096;
constexpr uint32_t kMaxSymbols = 1u << 20;
constexpr uint32_t kMaxVersions = 4096;
// Total steps allowed over the chains of one hash table, not per chain.
constexpr uint64_t kMaxHashSteps = 1u << 22;

// Tags of the dynamic section. The enum is unscoped over uint32_t so that raw words from the file
// compare with it directly and can be switched on.
enum Tag : uint32_t {
    Null = 0,
    Needed = 1,
    PltRelSz = 2,
    PltGot = 3,
    Hash = 4,
    StrTab = 5,
    SymTab = 6,
    Rela = 7,
    RelaSz = 8,
    StrSz = 10,
    SymEnt = 11,
    Init = 12,
    Fini = 13,
    SoName = 14,
    RPath = 15,
    Rel = 17,
    RelSz = 18,
    RelEnt = 19,
    PltRel = 20, Relr = 36,
    TextRel = 22,
    JmpRel = 23,
    InitArray = 25,
    FiniArray = 26,
    InitArraySz = 27,
    FiniArraySz = 28,
    RunPath = 29,
    PreinitArray = 32,
    PreinitArraySz = 33,
    GnuHash = 0x6ffffef5,
    RelCount = 0x6ffffffa,
    VerSym = 0x6ffffff0,
    VerDef = 0x6ffffffc,
    VerDefNum = 0x6ffffffd,
    VerNeed = 0x6ffffffe,
    VerNeedNum = 0x6fffffff,
};

// One loadable segment as accepted by headers(): file_size is at most mem_size, and the bytes
// between the two exist only in memory, as zeros.
struct Load {
    uint32_t offset, vaddr, file_size, mem_size, flags;
};

// Runs over the file in stages that build on each other: headers() finds the segments, dynamic()
// collects the tags, symbols() locates the strings and counts the symbols, and the later stages
// use those results. Each stage returns "" or the first fault it meets. Addresses from the file go
// through loaded() and then file_at() before bytes are read there. The byte vector is held by
// reference and must outlive the object.
class Checker {
public:
    explicit Checker(const std::vector<uint8_t>& bytes) : b_(bytes) {}

    std::string run();

private:
    // Written as a subtraction after the first test so that a huge `n` cannot wrap the sum round
    // to a small number.
    bool in_file(uint64_t at, uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    // Little-endian whatever the host's byte order. A read past the end gives 0, which could pass
    // for a real value, so ranges still need their own checks.
    uint16_t u16(uint64_t at) const { return in_file(at, 2) ? uint16_t(b_[at] | b_[at + 1] << 8) : 0; }
    uint32_t u32(uint64_t at) const {
        return in_file(at, 4) ? uint32_t(u16(at) | uint32_t(u16(at + 2)) << 16) : 0;
    }

    // The segment whose file-backed bytes hold [vaddr, vaddr + n), or null.
    const Load* loaded(uint32_t vaddr, uint64_t n) const {
        // With a segment at 0x1000 holding 0x200 file bytes, a request for 0x100 bytes at 0x1100
        // fits exactly and one byte more gives null. A range that spans two segments, or reaches
        // into the zero-filled tail, gives null too.
        for (const Load& l : loads_)
            if (vaddr >= l.vaddr && vaddr - l.vaddr <= l.file_size && n <= l.file_size - (vaddr - l.vaddr))
                return &l;
        return nullptr;
    }
    // Valid only for an address that loaded() has placed in this same segment; otherwise the
    // difference means nothing.
    uint64_t file_at(const Load& l, uint32_t vaddr) const { return uint64_t{l.offset} + (vaddr - l.vaddr); }
    // Asks for a file-backed byte in an executable segment, so an address in a zero-filled tail is
    // not code.
    bool code(uint32_t vaddr) const {
        const Load* l = loaded(vaddr, 1);
        return l && (l->flags & kExecutable);
    }
    // A NUL-terminated name at `offset` within the string table.
    bool name(uint32_t offset) const {
        // str_size_ is 0 until symbols() has set it, so no name is accepted before then.
        if (offset >= str_size_)
            return false;
        // The bytes can be indexed directly because symbols() has placed the whole table in a
        // segment, and headers() has placed that segment in the file.
        for (uint64_t i = str_at_ + offset; i < str_at_ + str_size_; ++i)
            if (b_[i] == 0)
                return true;
        return false;
    }

    std::string headers();
    std::string dynamic();
    std::string symbols();
    std::string relocations(uint32_t at, uint32_t size, const char* what);
    std::string versions();
    std::string initialisers(uint32_t at, uint32_t size, const char* what);

    const std::vector<uint8_t>& b_;
    // In ascending address order without overlap, as headers() enforces.
    std::vector<Load> loads_;
    // File position and length of the dynamic section. A size of 0 means none has been found yet.
    uint32_t dynamic_offset_ = 0, dynamic_size_ = 0;
    // Set when the object carries the TextRel tag; relocations() then accepts targets in segments
    // that are not writable.
    bool text_relocations_ = false;
    // Tag and value pairs in file order, without the closing Null entry.
    std::vector<std::pair<uint32_t, uint32_t>> dyn_;
    uint64_t str_at_ = 0;
    uint32_t str_size_ = 0;
    // One past the highest symbol index the hash tables account for. versions() and relocations()
    // measure against it, so symbols() must run before them.
    uint32_t symbol_count_ = 0;
    uint64_t symbols_at_ = 0;
};

std::string hex_text(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", v);
    return text;
}

// Goes over the program headers twice. Loadable segments are gathered first, because the other
// headers may come before the segments that contain them and can be judged only once these are
// known.
std::string Checker::headers() {
    // 52 bytes is the length of the ELF32 header, so the fixed offsets read below are all present.
    if (b_.size() < 52 || u32(0) != 0x464c457f)
        return "not an ELF file";
    if (b_[4] != 1 || b_[5] != 1)
        return "not a 32-bit little-endian ELF file";
    if (u16(16) != 3)
        return "not a shared object (ELF type " + std::to_string(u16(16)) + ")";
    if (u16(18) != 3)
        return "not built for i386 (ELF machine " + std::to_string(u16(18)) + ")";
    const uint32_t table = u32(28);
    const uint32_t entry_size = u16(42), count = u16(44);
    if (entry_size != 32 || count == 0 || count > kMaxHeaders)
        return "its program header table is malformed (" + std::to_string(count) + " entries of " +
               std::to_string(entry_size) + " bytes)";
    if (!in_file(table, uint64_t{count} * 32))
        return "the file is cut short: its program headers end past its " + std::to_string(b_.size()) +
               " bytes";
    std::vector<std::pair<uint32_t, uint32_t>> inner; // (type, header index) checked once the loads are known
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t h = table + 32 * uint64_t{i};
        const uint32_t type = u32(h), offset = u32(h + 4), vaddr = u32(h + 8), file_size = u32(h + 16),
                       mem_size = u32(h + 20), flags = u32(h + 24), align = u32(h + 28);
        const std::string which = "program header " + std::to_string(i + 1);
        // These kinds have bytes in the file, so offset plus length is held against the file size
        // here. The sum is made in 64 bits, as two 32-bit fields can exceed 4 GB.
        if (type == kLoad || type == kDynamic || type == kNote || type == kTls || type == kInterp ||
            type == kGnuProperty || type == kGnuEhFrame) {
            if (!in_file(offset, file_size))
                return "the file is cut short: segment " + std::to_string(i + 1) + " runs to byte " +
                       std::to_string(uint64_t{offset} + file_size) + " of a " + std::to_string(b_.size()) +
                       "-byte file";
        }
        if (type != kLoad) {
            inner.push_back({type, i});
            continue;
        }
        if (file_size > mem_size)
            return which + ": the segment holds more bytes in the file than in memory";
        // An alignment of 0 or 1 asks for nothing. Otherwise address and offset must leave the
        // same remainder: 0x2010 and 0x1010 agree for 0x1000. The unsigned difference may wrap,
        // which does no harm because a power of two divides 2^32.
        if (align > 1 && ((align & (align - 1)) != 0 || (vaddr - offset) % align != 0))
            return which + ": the segment's address and file offset disagree with its alignment";
        // The 32-bit sum cannot overflow, since the earlier segment was accepted only if it ended
        // within kMaxSpan.
        if (!loads_.empty() && vaddr < loads_.back().vaddr + loads_.back().mem_size)
            return which + ": the segment overlaps or precedes the one before it";
        if (uint64_t{vaddr} + mem_size > kMaxSpan)
            return which + ": the segment ends " + std::to_string((uint64_t{vaddr} + mem_size) >> 20) +
                   " MB into the module, past what a gauge module needs";
        loads_.push_back({offset, vaddr, file_size, mem_size, flags});
    }
    if (loads_.empty())
        return "it has no loadable segment";
    for (const auto& [type, i] : inner) {
        const uint64_t h = table + 32 * uint64_t{i};
        const uint32_t vaddr = u32(h + 8), file_size = u32(h + 16), mem_size = u32(h + 20);
        const std::string which = "program header " + std::to_string(i + 1);
        if (type == kDynamic || type == kNote || type == kGnuProperty || type == kPhdr) {
            // Judged by address rather than by the header's own file offset, because the loader
            // reads these parts from the mapped segments.
            if (!loaded(vaddr, file_size))
                return which + ": it names bytes that no segment loads";
        } else if (type == kGnuRelro) {
            // Compared with sizes in memory, not in the file, so this range may extend over a
            // segment's zero-filled tail.
            const Load* l = nullptr;
            for (const Load& each : loads_)
                if (vaddr >= each.vaddr && vaddr - each.vaddr <= each.mem_size &&
                    mem_size <= each.mem_size - (vaddr - each.vaddr))
                    l = &each;
            if (!l)
                return which + ": its read-only-after-relocation range lies outside the segments";
        } else if (type == kTls && file_size > mem_size) {
            return which + ": the thread-local segment is malformed";
        }
        if (type == kDynamic) {
            if (dynamic_size_)
                return "it has two dynamic sections";
            // The offset is derived from the address, so the entries read here are the ones that
            // will be seen in memory.
            dynamic_offset_ = static_cast<uint32_t>(file_at(*loaded(vaddr, file_size), vaddr));
            // An empty section is given the size of one entry, which keeps 0 free to mean that
            // none was found and lets a second one be noticed.
            dynamic_size_ = std::max<uint32_t>(file_size, 8);
        }
        if (type == kNote || type == kGnuProperty) {
            // The loader reads the notes' headers and sizes in memory.
            uint64_t at = file_at(*loaded(vaddr, file_size), vaddr);
            const uint64_t end = at + file_size;
            for (int n = 0; at < end && n < 256; ++n) {
                if (end - at < 12)
                    return which + ": its notes are malformed";
                // A note is a 12-byte header, then a name and a description, each padded to 4
                // bytes. Sizes 5 and 20 give 12 + 8 + 20 = 40. The work is in 64 bits because a
                // size near 2^32 would round up to 0 in 32.
                const uint64_t length = 12 + ((uint64_t{u32(at)} + 3) & ~uint64_t{3}) +
                                        ((uint64_t{u32(at + 4)} + 3) & ~uint64_t{3});
                if (length > end - at)
                    return which + ": a note runs past its segment";
                at += length;
            }
        }
    }
    if (!dynamic_size_)
        return "it has no dynamic section: not a shared object";
    return "";
}

std::string Checker::dynamic() {
    // Success needs a Null tag within both the section's size and the entry cap; running out of
    // either is an error, as a loader would read on past the end.
    for (uint32_t i = 0; i + 8 <= dynamic_size_ && i / 8 < kMaxDynamic; i += 8) {
        const uint32_t tag = u32(dynamic_offset_ + i), value = u32(dynamic_offset_ + i + 4);
        if (tag == Null)
            return "";
        dyn_.push_back({tag, value});
    }
    return "its dynamic section has no end";
}

// Finds the string table first, since names are checked against it, then works out the number of
// symbols from the hash tables, then checks the symbol table for that many entries.
std::string Checker::symbols() {
    // Gives 0 for an absent tag as well as for a stored 0, so has() is asked wherever the
    // difference matters.
    auto value = [&](uint32_t tag) -> uint32_t {
        for (const auto& [t, v] : dyn_)
            if (t == tag)
                return v;
        return 0;
    };
    auto has = [&](uint32_t tag) {
        return std::any_of(dyn_.begin(), dyn_.end(), [&](const auto& e) { return e.first == tag; });
    };
    text_relocations_ = has(TextRel);
    str_size_ = value(StrSz);
    const Load* strings = loaded(value(StrTab), str_size_);
    if (!has(StrTab) || !strings || str_size_ == 0)
        return "its string table lies outside the segments";
    str_at_ = file_at(*strings, value(StrTab));
    for (const auto& [tag, v] : dyn_)
        if ((tag == Needed || tag == SoName || tag == RPath || tag == RunPath) && !name(v))
            return "a name in its dynamic section lies outside its string table";
    if (has(SymEnt) && value(SymEnt) != 16)
        return "its symbols are not 16 bytes each";

    // How many symbols there are follows from the hash tables, which dlsym walks.
    uint32_t count = 0;
    // Two counts, then the buckets, then the chains, in 4-byte words. There is one chain entry per
    // symbol, so the chain count is also the symbol count.
    if (has(Hash)) {
        const Load* l = loaded(value(Hash), 8);
        if (!l)
            return "its symbol hash table lies outside the segments";
        const uint64_t at = file_at(*l, value(Hash));
        const uint32_t buckets = u32(at), chains = u32(at + 4);
        if (buckets == 0 || chains > kMaxSymbols || buckets > kMaxSymbols ||
            !loaded(value(Hash), 8 + 4 * (uint64_t{buckets} + chains)))
            return "its symbol hash table is malformed";
        // With every bucket and chain entry below `chains`, the walk that follows can index both
        // `seen` and the table without further tests.
        for (uint32_t i = 0; i < buckets + chains; ++i)
            if (u32(at + 8 + 4 * uint64_t{i}) >= chains)
                return "its symbol hash table names a symbol past its end";
        // Each chain ends: no index followed twice from one bucket.
        std::vector<uint32_t> seen(chains, UINT32_MAX);
        uint64_t steps = 0;
        // `seen` stores the last bucket that reached a symbol, so it need not be cleared between
        // buckets. If bucket 0 leads 3, 5, 3, the second visit finds seen[3] == 0 and reports a
        // loop. Two buckets may share a tail; the step limit bounds the cost of that. Index 0 ends
        // a chain.
        for (uint32_t k = 0; k < buckets; ++k)
            for (uint32_t s = u32(at + 8 + 4 * uint64_t{k}); s != 0;
                 s = u32(at + 8 + 4 * (uint64_t{buckets} + s))) {
                if (seen[s] == k || ++steps > kMaxHashSteps)
                    return "a chain of its symbol hash table loops";
                seen[s] = k;
            }
        count = chains;
    }
    if (has(GnuHash)) {
        const Load* l = loaded(value(GnuHash), 16);
        if (!l)
            return "its GNU hash table lies outside the segments";
        const uint64_t at = file_at(*l, value(GnuHash));
        const uint32_t buckets = u32(at), offset = u32(at + 4), bloom = u32(at + 8), shift = u32(at + 12);
        // Position of the chain words: four header words, then the Bloom filter, then the buckets.
        // One filter word and two buckets give 16 + 4 + 8 = 28.
        const uint64_t head = 16 + 4 * uint64_t{bloom} + 4 * uint64_t{buckets};
        // The filter size must be a power of two because lookups mask with the size less one.
        if (buckets == 0 || buckets > kMaxSymbols || bloom == 0 || (bloom & (bloom - 1)) != 0 ||
            bloom > kMaxSymbols || shift >= 32 || !loaded(value(GnuHash), head))
            return "its GNU hash table is malformed";
        uint32_t last = 0;
        uint64_t steps = 0;
        for (uint32_t k = 0; k < buckets; ++k) {
            const uint32_t first = u32(at + 16 + 4 * uint64_t{bloom} + 4 * uint64_t{k});
            if (first == 0)
                continue;
            // A first symbol below `offset` would make s - offset wrap in the chain position
            // below.
            if (first < offset || first >= kMaxSymbols)
                return "its GNU hash table names a symbol outside its chains";
            uint32_t s = first;
            // A chain covers consecutive symbols, and its last word has the low bit set. The table
            // gives no total, so the highest index reached supplies it: a chain that starts at 3
            // and ends at 4 makes `last` 5.
            for (;; ++s) {
                const uint64_t chain = head + 4 * (uint64_t{s} - offset);
                if (s >= kMaxSymbols || ++steps > kMaxHashSteps || !loaded(value(GnuHash), chain + 4))
                    return "a chain of its GNU hash table has no end";
                if (u32(at + chain) & 1)
                    break;
            }
            last = std::max(last, s + 1);
        }
        // With both tables present the larger count wins, so the symbol table must cover what
        // either can reach.
        count = std::max(count, last);
    }
    if (!has(Hash) && !has(GnuHash))
        return "it has no symbol hash table";
    const Load* syms = loaded(value(SymTab), uint64_t{count} * 16);
    if (!has(SymTab) || !syms)
        return "its symbol table lies outside the segments";
    symbols_at_ = file_at(*syms, value(SymTab));
    symbol_count_ = count;
    // The first word of each 16-byte symbol is its name's offset in the string table.
    for (uint32_t i = 0; i < count; ++i)
        if (u32(symbols_at_ + 16 * uint64_t{i}) >= str_size_)
            return "symbol " + std::to_string(i) + " has a name outside the string table";
    return "";
}

// Each entry is two words: where to write, and a symbol index in the upper 24 bits with a type in
// the low 8. Info 0x507 is type 7 on symbol 5. It needs the segments and symbol_count_, so it runs
// after symbols().
std::string Checker::relocations(uint32_t at, uint32_t size, const char* what) {
    if (size == 0)
        return "";
    const Load* l = loaded(at, size);
    if (!l || size % 8 != 0)
        return std::string("its ") + what + " lie outside the segments";
    const uint64_t from = file_at(*l, at);
    for (uint32_t i = 0; i < size / 8; ++i) {
        const uint32_t offset = u32(from + 8 * uint64_t{i}), info = u32(from + 8 * uint64_t{i} + 4);
        const uint32_t type = info & 0xff, symbol = info >> 8;
        // Where a relocation writes must be mapped, and writable unless the object says otherwise.
        bool target = false;
        // Uses the size in memory, so a write into a zero-filled tail is accepted. The 4 is the
        // width of the word to be written, all of which must fit in the segment.
        for (const Load& each : loads_)
            if (offset >= each.vaddr && offset - each.vaddr <= each.mem_size &&
                4 <= each.mem_size - (offset - each.vaddr))
                target = text_relocations_ || (each.flags & kWritable);
        // Type 0 does nothing, so its offset is not held to these rules.
        if (type != 0 && !target)
            return std::string("one of its ") + what + " writes to " + hex_text(offset) +
                   ", outside its writable segments";
        // Symbol 0 stands for no symbol and is accepted whatever the count.
        if (symbol >= symbol_count_ && symbol != 0)
            return std::string("one of its ") + what + " names symbol " + std::to_string(symbol) + " of " +
                   std::to_string(symbol_count_);
    }
    return "";
}

std::string Checker::versions() {
    uint32_t versym = 0, verneed = 0, verneed_count = 0, verdef = 0, verdef_count = 0;
    for (const auto& [tag, v] : dyn_) {
        if (tag == VerSym)
            versym = v;
        else if (tag == VerNeed)
            verneed = v;
        else if (tag == VerNeedNum)
            verneed_count = v;
        else if (tag == VerDef)
            verdef = v;
        else if (tag == VerDefNum)
            verdef_count = v;
    }
    // The version table has one 16-bit entry per symbol.
    if (versym && !loaded(versym, 2 * uint64_t{symbol_count_}))
        return "its symbol versions lie outside the segments";
    if (verneed_count > kMaxVersions || verdef_count > kMaxVersions)
        return "it names too many symbol versions";
    // Needed versions: records linked by relative offsets, each with its own linked list.
    uint32_t at = verneed;
    // The declared count, not the links, bounds the walk, so links that run in a circle still end.
    // An offset may wrap a 32-bit address, but the sum goes through loaded() before it is read.
    for (uint32_t i = 0; verneed && i < verneed_count; ++i) {
        const Load* l = loaded(at, 16);
        if (!l)
            return "its needed versions lie outside the segments";
        const uint64_t f = file_at(*l, at);
        if (!name(u32(f + 4)))
            return "a needed version names a library outside the string table";
        uint32_t aux = at + u32(f + 8);
        for (uint32_t k = 0; k < u16(f + 2); ++k) {
            const Load* la = loaded(aux, 16);
            if (!la || !name(u32(file_at(*la, aux) + 8)))
                return "a needed version lies outside the segments";
            // A zero link is right only on the last entry. Earlier, it would leave the walk on the
            // same entry while the count says more follow.
            if (k + 1 < u16(f + 2) && u32(file_at(*la, aux) + 12) == 0)
                return "a needed version list ends early";
            aux += u32(file_at(*la, aux) + 12);
        }
        if (i + 1 < verneed_count && u32(f + 12) == 0)
            return "the needed version records end early";
        at += u32(f + 12);
    }
    // Definitions follow the same scheme with another layout: 20-byte records whose entry count is
    // at 6, first entry at 12 and next record at 16, and 8-byte entries that hold a name and a
    // link.
    at = verdef;
    for (uint32_t i = 0; verdef && i < verdef_count; ++i) {
        const Load* l = loaded(at, 20);
        if (!l)
            return "its version definitions lie outside the segments";
        const uint64_t f = file_at(*l, at);
        uint32_t aux = at + u32(f + 12);
        for (uint32_t k = 0; k < u16(f + 6); ++k) {
            const Load* la = loaded(aux, 8);
            if (!la || !name(u32(file_at(*la, aux))))
                return "a version definition lies outside the segments";
            if (k + 1 < u16(f + 6) && u32(file_at(*la, aux) + 4) == 0)
                return "a version definition list ends early";
            aux += u32(file_at(*la, aux) + 4);
        }
        if (i + 1 < verdef_count && u32(f + 16) == 0)
            return "the version definitions end early";
        at += u32(f + 16);
    }
    return "";
}

std::string Checker::initialisers(uint32_t at, uint32_t size, const char* what) {
    if (size == 0)
        return "";
    const Load* l = loaded(at, size);
    if (!l || size % 4 != 0)
        return std::string("its ") + what + " lie outside the segments";
    // Their slots hold link-time addresses, which relocation moves with the module.
    for (uint32_t i = 0; i < size / 4; ++i) {
        const uint32_t routine = u32(file_at(*l, at) + 4 * uint64_t{i});
        // Slots holding 0 or all ones are passed over as placeholders; other values must point
        // into an executable segment.
        if (routine != 0 && routine != UINT32_MAX && !code(routine))
            return std::string("one of its ") + what + " points at " + hex_text(routine) +
                   ", outside its code";
    }
    return "";
}

// The order of the stages is fixed by what they leave behind: dynamic() needs the section that
// headers() found, symbols() needs the tags, and versions() needs the symbol count. The first
// complaint stops the run, so later stages can rely on what earlier ones established.
std::string Checker::run() {
    for (auto step : {&Checker::headers, &Checker::dynamic, &Checker::symbols, &Checker::versions})
        if (std::string why = (this->*step)(); !why.empty())
            return why;
    uint32_t rel = 0, rel_size = 0, jmprel = 0, jmprel_size = 0, init_array = 0, init_size = 0,
             fini_array = 0, fini_size = 0, preinit_size = 0;
    for (const auto& [tag, v] : dyn_) {
        switch (tag) {
        case Rel: rel = v; break;
        case RelSz: rel_size = v; break;
        case JmpRel: jmprel = v; break;
        case PltRelSz: jmprel_size = v; break;
        case InitArray: init_array = v; break;
        case InitArraySz: init_size = v; break;
        case FiniArray: fini_array = v; break;
        case FiniArraySz: fini_size = v; break;
        case PreinitArraySz: preinit_size = v; break;
        case Rela:
        case RelaSz: return "it carries RELA relocations, which an i386 module does not use";
        // This tag's value is itself a tag number, naming the form of the PLT relocations.
        case PltRel:
            if (v != Rel)
                return "its PLT relocations are not of the REL form";
            break;
        case Init:
        case Fini:
            if (!code(v))
                return std::string("its ") + (tag == Init ? "initialiser" : "finaliser") + " at " +
                       hex_text(v) + " lies outside its code";
            break;
        default: break;
        }
    }
    if (preinit_size)
        return "a shared object has no pre-initialisers";
    // The loader asserts the entry sizes of the relocation tables it is given.
    auto value = [&](uint32_t tag) -> std::optional<uint32_t> {
        for (const auto& [t, v] : dyn_)
            if (t == tag)
                return v;
        return std::nullopt;
    };
    // An absent entry size compares unequal to 8, so a relocation table without one is refused
    // too.
    if (value(Rel) && value(RelEnt) != 8u)
        return "its relocations are not given as 8 bytes each";
    if (value(Relr))
        return "it carries packed relative relocations, which a gauge module does not use";
    // The loader takes the first so many relocations to be relative ones without looking.
    for (const auto& [tag, v] : dyn_)
        if (tag == RelCount) {
            // The table needs its own range check here, as relocations() has not yet run on it.
            const Load* l = loaded(rel, rel_size);
            // Entries are 8 bytes, so a table of 80 bytes allows a count of at most 10.
            if (v > rel_size / 8 || !l)
                return "its count of relative relocations exceeds its relocations";
            for (uint32_t i = 0; i < v; ++i)
                if ((u32(file_at(*l, rel) + 8 * uint64_t{i} + 4) & 0xff) != 8)
                    return "relocation " + std::to_string(i + 1) + " is counted as relative but is not";
        }
    // Both tables have the same entry form and go through the same check. A table whose size tag
    // is absent has size 0 and passes at once.
    for (auto [at, size, what] :
         {std::tuple{rel, rel_size, "relocations"}, std::tuple{jmprel, jmprel_size, "PLT relocations"}})
        if (std::string why = relocations(at, size, what); !why.empty())
            return why;
    if (std::string why = initialisers(init_array, init_size, "initialisers"); !why.empty())
        return why;
    return initialisers(fini_array, fini_size, "finalisers");
}

} // namespace

// The temporary Checker refers to `bytes` only for the length of this call. Returns "" for a file
// that passes, else the first complaint.
std::string check_elf_image(const std::vector<uint8_t>& bytes) { return Checker(bytes).run(); }

} // namespace bench
