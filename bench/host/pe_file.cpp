// PE32 file reading: headers, section mapping, export and import directories, resource tree.
#include "bench/host/pe_file.h"

#include <algorithm>

#include "bench/host/files.h"
#include "bench/host/module_file.h"

namespace bench {
namespace {

// Parses 32-bit PE files held in memory, in two separate ways. check_pe_image walks the headers,
// sections, imports, relocations and thread-local callbacks and returns the first fault as text,
// or "" if it finds none; ModuleFile::open calls it before the system loader gets the file.
// read_pe_file gathers exports, imports and bitmaps without that check, leaning on Reader, whose
// number reads give 0 past the end of the file. Both turn relative virtual addresses into file
// offsets through Reader's section list, which has to be filled before the first offset lookup.
constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kDllCharacteristic = 0x2000;
constexpr uint32_t kBitmapType = 2;
// The same high bit has two uses: in the resource tree it marks a subdirectory, in an import list
// an import by ordinal.
constexpr uint32_t kSubdirectoryBit = 0x80000000;
constexpr uint16_t kI386 = 0x14c;
constexpr uint32_t kMaxImage = 256u << 20;
constexpr uint32_t kMaxSections = 96;
// Also caps each import list and the thread-local callbacks, so a list without its closing zero
// cannot keep a walk going.
constexpr uint32_t kMaxImports = 4096;
constexpr uint32_t kExecuteBits = 0x20000020; // executable memory, or code
constexpr uint16_t kRelocHighLow = 3;

// The brace initialisers below rely on this field order; the section header holds these values at
// +12, +8, +20 and +16.
struct Section {
    uint32_t rva, size, file_offset, file_size;
};

// Little-endian access to the file's bytes. Callers may read first and judge the value afterwards,
// because a number outside the file comes back as 0; data() alone checks nothing and needs has()
// before it.
class Reader {
public:
    explicit Reader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Written without at + n, which could wrap. In a 100-byte file, at 98 and n 4 compares 4 with
    // the 2 bytes left and fails.
    bool has(size_t at, size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
    uint16_t u16(size_t at) const { return has(at, 2) ? uint16_t(bytes_[at] | bytes_[at + 1] << 8) : 0; }
    uint32_t u32(size_t at) const { return has(at, 4) ? uint32_t(u16(at) | uint32_t(u16(at + 2)) << 16) : 0; }
    // Stops at a zero byte, at the end of the file or after 512 characters, so a longer name is
    // cut.
    std::string text(size_t at) const {
        std::string s;
        while (has(at, 1) && bytes_[at] && s.size() < 512)
            s.push_back(char(bytes_[at++]));
        return s;
    }
    const uint8_t* data(size_t at) const { return bytes_.data() + at; }

    // Until this is filled, offset() finds nothing and returns 0 for every address.
    std::vector<Section> sections;
    // File offset of a relative virtual address, or 0 where no section holds it.
    size_t offset(uint32_t rva) const {
        // A section can be larger in memory than in the file, and its tail then has no file bytes.
        // With rva 0x1000, size 0x300, file_offset 0x400 and file_size 0x200, address 0x1010 gives
        // 0x410, while 0x1250 gives 0.
        for (const Section& s : sections)
            if (rva >= s.rva && rva < s.rva + std::max(s.size, s.file_size))
                return rva - s.rva < s.file_size ? s.file_offset + (rva - s.rva) : 0;
        return 0;
    }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace

// The order of the checks matters: later ones use offsets, alignments and section ranges that
// earlier ones have already bounded.
std::string check_pe_image(const std::vector<uint8_t>& bytes) {
    const Reader r(bytes);
    // Takes 64-bit values, so sums of 32-bit fields from the file reach the comparison without
    // wrapping.
    auto in_file = [&](uint64_t at, uint64_t n) { return at <= bytes.size() && n <= bytes.size() - at; };
    if (r.u16(0) != 0x5a4d)
        return "not a PE file (no MZ header)";
    const uint32_t nt = r.u32(0x3c);
    // 24 bytes are the 4-byte signature and the 20-byte file header; the optional header follows
    // them.
    if (!in_file(nt, 24) || r.u32(nt) != 0x00004550)
        return "not a PE file (no PE signature)";
    if (r.u16(nt + 4) != kI386)
        return "not built for i386 (machine " + std::to_string(r.u16(nt + 4)) + ")";
    const uint32_t count = r.u16(nt + 6), optional_size = r.u16(nt + 20);
    const uint64_t opt = nt + 24;
    if (optional_size < 96 || !in_file(opt, optional_size) || r.u16(opt) != kPe32Magic)
        return "its optional header is not a 32-bit one";
    const uint32_t section_align = r.u32(opt + 32), file_align = r.u32(opt + 36);
    const uint32_t image_size = r.u32(opt + 56), headers_size = r.u32(opt + 60);
    const uint32_t directory_count = r.u32(opt + 92);
    // A power of two shares no bit with itself less one: 0x1000 passes, 0x1800 leaves 0x1000 and
    // is refused. Zero would pass that test, so it is named separately. align_up's mask works for
    // powers of two only.
    if (section_align == 0 || (section_align & (section_align - 1)) || file_align == 0 ||
        (file_align & (file_align - 1)) || file_align > section_align)
        return "its section and file alignments are malformed";
    if (image_size == 0 || image_size > kMaxImage)
        return "its image size " + std::to_string(image_size) + " is not that of a gauge module";
    if (headers_size > bytes.size())
        return "the file is cut short: its headers end past its " + std::to_string(bytes.size()) + " bytes";
    if (count == 0 || count > kMaxSections)
        return "it has " + std::to_string(count) + " sections";
    // The directories start 96 bytes into the optional header, 8 bytes each: 16 of them need 96 +
    // 128 = 224 bytes.
    if (directory_count > 16 || 96 + 8 * uint64_t{directory_count} > optional_size)
        return "its data directories are malformed";
    const uint64_t table = opt + optional_size;
    if (!in_file(table, 40 * uint64_t{count}) || table + 40 * uint64_t{count} > headers_size)
        return "the file is cut short: its section table ends past its headers";
    auto align_up = [](uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); };
    struct Mapped {
        uint32_t rva, end, characteristics;
    };
    std::vector<Mapped> mapped;
    // The lowest address the next section may take. It starts after the rounded headers and moves
    // to each section's end, so accepted sections are ascending and disjoint.
    uint64_t next = align_up(headers_size, section_align);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t s = table + 40 * uint64_t{i};
        const uint32_t virtual_size = r.u32(s + 8), rva = r.u32(s + 12), raw_size = r.u32(s + 16),
                       raw_at = r.u32(s + 20), characteristics = r.u32(s + 36);
        const std::string which = "section " + std::to_string(i + 1);
        if (raw_size && !in_file(raw_at, raw_size))
            return "the file is cut short: " + which + " runs to byte " +
                   std::to_string(uint64_t{raw_at} + raw_size) + " of a " + std::to_string(bytes.size()) +
                   "-byte file";
        // A virtual size of 0 falls back to the raw size, the same choice WindowsModule makes for
        // its segments. With alignment 0x1000, 0x1234 becomes 0x2000.
        const uint64_t size = align_up(virtual_size ? virtual_size : raw_size, section_align);
        if (rva % section_align || rva < next)
            return which + " overlaps or precedes the one before it";
        if (rva + size > image_size)
            return which + " ends past the image size";
        mapped.push_back({rva, static_cast<uint32_t>(rva + size), characteristics});
        next = rva + size;
    }
    // The whole range must fit in one section; two adjoining sections do not count together.
    // Comparing n with what is left of the section avoids a sum that could wrap.
    auto held = [&](uint32_t rva, uint64_t n) {
        for (const Mapped& m : mapped)
            if (rva >= m.rva && rva < m.end && n <= m.end - rva)
                return &m;
        return static_cast<const Mapped*>(nullptr);
    };
    auto code = [&](uint32_t rva) {
        const Mapped* m = held(rva, 1);
        return m && (m->characteristics & kExecuteBits);
    };
    const uint32_t entry = r.u32(opt + 16);
    if (entry && !code(entry))
        return "its entry point lies outside its code";
    // Indexed by directory number, so the order is fixed.
    const char* const names[] = {"export",
                                 "import",
                                 "resource",
                                 "exception",
                                 "certificate",
                                 "relocation",
                                 "debug",
                                 "architecture",
                                 "global pointer",
                                 "thread-local",
                                 "load configuration",
                                 "bound import",
                                 "import address",
                                 "delayed import",
                                 "runtime",
                                 "reserved"};
    for (uint32_t d = 0; d < directory_count; ++d) {
        const uint32_t rva = r.u32(opt + 96 + 8 * d), size = r.u32(opt + 100 + 8 * d);
        // The certificate directory gives a file offset; bound imports lie in the headers.
        if (rva == 0 || d == 4 || d == 11)
            continue;
        if (!held(rva, size))
            return std::string("its ") + names[d] + " directory lies outside its sections";
    }
    // The reader's offsets come from the sections the loader maps.
    Reader mapped_reader(bytes);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t s = table + 40 * uint64_t{i};
        mapped_reader.sections.push_back({r.u32(s + 12), r.u32(s + 8), r.u32(s + 20), r.u32(s + 16)});
    }
    // True only if a zero byte follows within 512 bytes in the file, so that reading the name as a
    // C string ends.
    auto text_at = [&](uint32_t rva) {
        const size_t at = mapped_reader.offset(rva);
        for (size_t k = at; at && k < bytes.size() && k - at < 512; ++k)
            if (bytes[k] == 0)
                return true;
        return false;
    };
    if (const uint32_t imports = r.u32(opt + 104)) {
        uint32_t n = 0;
        for (uint32_t at = imports;; at += 20, ++n) {
            // held() asks for mapped memory, offset() for bytes in the file: a descriptor in a
            // section's zero-filled tail is refused.
            if (n == kMaxImports || !held(at, 20) || !mapped_reader.offset(at))
                return "its import table has no end";
            const size_t f = mapped_reader.offset(at);
            if (r.u32(f + 12) == 0)
                break;
            if (!text_at(r.u32(f + 12)))
                return "an imported library's name lies outside the sections";
            const uint32_t names_rva = r.u32(f) ? r.u32(f) : r.u32(f + 16);
            // Linking writes one address slot for each name, so both lists are walked in step and
            // both entries must be mapped.
            for (uint32_t t = 0;; ++t) {
                if (t == kMaxImports || !held(names_rva + 4 * t, 4) || !held(r.u32(f + 16) + 4 * t, 4))
                    return "an import list has no end";
                const size_t slot = mapped_reader.offset(names_rva + 4 * t);
                // An entry without file bytes is zero once mapped, which ends the list as a stored
                // zero does.
                const uint32_t entry_rva = slot ? r.u32(slot) : 0;
                if (entry_rva == 0)
                    break;
                // The name follows a 2-byte hint. Imports by ordinal have no name to check.
                if (!(entry_rva & kSubdirectoryBit) && !text_at(entry_rva + 2))
                    return "an imported routine's name lies outside the sections";
            }
        }
    }
    if (const uint32_t relocations = r.u32(opt + 136)) {
        const uint32_t size = r.u32(opt + 140);
        for (uint32_t at = 0; at + 8 <= size;) {
            const size_t f = mapped_reader.offset(relocations + at);
            const uint32_t page = f ? r.u32(f) : 0, block = f ? r.u32(f + 4) : 0;
            // A block counts its own 8-byte header, so refusing anything smaller also guarantees
            // that the walk advances.
            if (!f || block < 8 || block % 2 || block > size - at || !held(relocations + at, block))
                return "its base relocations are malformed";
            for (uint32_t k = 8; k + 2 <= block; k += 2) {
                const uint16_t e = r.u16(f + k);
                // The top four bits are the type, the low twelve the place in the page: 0x3a10 on
                // page 0x2000 patches four bytes at 0x2a10.
                if ((e >> 12) == kRelocHighLow && !held(page + (e & 0xfff), 4))
                    return "a base relocation writes outside the sections";
            }
            at += block;
        }
    }
    if (directory_count > 9 && r.u32(opt + 168)) {
        const size_t f = mapped_reader.offset(r.u32(opt + 168));
        const uint32_t base = r.u32(opt + 28);
        const uint32_t callbacks = f ? r.u32(f + 12) : 0;
        if (!f)
            return "its thread-local directory lies outside the sections";
        // Callbacks run as the module loads: each must be the module's code.
        for (uint32_t k = 0; callbacks; ++k) {
            // The directory holds absolute addresses, so the preferred base comes off first:
            // 0x10001200 with base 0x10000000 is 0x1200.
            const size_t slot = callbacks >= base ? mapped_reader.offset(callbacks - base + 4 * k) : 0;
            if (k == kMaxImports || !slot)
                return "its thread-local callbacks lie outside the sections";
            const uint32_t fn = r.u32(slot);
            if (fn == 0)
                break;
            if (fn < base || !code(fn - base))
                return "a thread-local callback lies outside its code";
        }
    }
    return "";
}

// Fails, with `error` set, on an unreadable file, a missing signature or an optional header that
// is not PE32. Directories that cannot be located just leave their lists empty.
std::optional<PeFile> read_pe_file(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    try {
        bytes = read_regular_file(path, kMaxModuleFileBytes);
    } catch (const BenchError& e) {
        error = e.what();
        return std::nullopt;
    }
    Reader r(std::move(bytes));
    if (r.u16(0) != 0x5a4d) {
        error = path + " is not a PE file (no MZ header)";
        return std::nullopt;
    }
    const size_t nt = r.u32(0x3c);
    if (r.u32(nt) != 0x00004550) {
        error = path + " is not a PE file (no PE signature)";
        return std::nullopt;
    }
    PeFile pe;
    pe.machine = r.u16(nt + 4);
    const uint16_t section_count = r.u16(nt + 6);
    const uint16_t optional_size = r.u16(nt + 20);
    pe.is_dll = (r.u16(nt + 22) & kDllCharacteristic) != 0;
    const size_t opt = nt + 24;
    pe.pe32 = r.u16(opt) == kPe32Magic;
    if (!pe.pe32) {
        error = path + " is not a 32-bit PE image";
        return std::nullopt;
    }
    const size_t directories = opt + 96;
    const size_t table = opt + optional_size;
    for (uint16_t i = 0; i < section_count; ++i) {
        const size_t s = table + 40 * size_t{i};
        r.sections.push_back({r.u32(s + 12), r.u32(s + 8), r.u32(s + 20), r.u32(s + 16)});
    }

    // Walks the name table, so routines exported by ordinal alone are not listed.
    if (const size_t ex = r.offset(r.u32(directories + 0))) {
        const uint32_t names = r.u32(ex + 24);
        const size_t name_table = r.offset(r.u32(ex + 32));
        for (uint32_t i = 0; name_table && i < names; ++i)
            pe.exports.push_back(r.text(r.offset(r.u32(name_table + 4 * i))));
    }

    if (size_t im = r.offset(r.u32(directories + 8))) {
        for (; r.has(im, 20) && r.u32(im + 12); im += 20) {
            PeImport imp{r.text(r.offset(r.u32(im + 12))), {}};
            const uint32_t thunks = r.u32(im) ? r.u32(im) : r.u32(im + 16);
            for (size_t t = r.offset(thunks); t && r.u32(t); t += 4) {
                const uint32_t entry = r.u32(t);
                // An ordinal is its low 16 bits: 0x80000011 becomes "#17".
                imp.functions.push_back(entry & kSubdirectoryBit ? "#" + std::to_string(entry & 0xffff)
                                                                 : r.text(r.offset(entry) + 2));
            }
            pe.imports.push_back(imp);
        }
    }

    const uint32_t resource_rva = r.u32(directories + 16);
    if (const size_t root = r.offset(resource_rva)) {
        auto entries = [&](size_t dir, auto&& each) {
            // Entries with names and entries with numbers are counted separately but stored in one
            // run from +16.
            const uint32_t count = uint32_t{r.u16(dir + 12)} + r.u16(dir + 14);
            for (uint32_t i = 0; i < count && i < 4096; ++i)
                each(r.u32(dir + 16 + 8 * i), r.u32(dir + 20 + 8 * i));
        };
        // Three levels: type, id, language. Offsets in the tree count from its root, not from the
        // directory holding them. A bitmap in two languages is added twice under one id.
        entries(root, [&](uint32_t type, uint32_t to_names) {
            if (type != kBitmapType || !(to_names & kSubdirectoryBit))
                return;
            entries(root + (to_names & ~kSubdirectoryBit), [&](uint32_t id, uint32_t to_languages) {
                if (!(to_languages & kSubdirectoryBit))
                    return;
                entries(root + (to_languages & ~kSubdirectoryBit), [&](uint32_t, uint32_t to_data) {
                    const size_t data = root + (to_data & ~kSubdirectoryBit);
                    // Unlike the tree's offsets, the data's own address is relative to the image
                    // and goes through the sections.
                    const size_t at = r.offset(r.u32(data));
                    const uint32_t size = r.u32(data + 4);
                    // Guards the unchecked data() below; a bitmap running past the end of the file
                    // is left out without an error.
                    if (at && r.has(at, size))
                        pe.bitmaps.push_back({id, std::vector<uint8_t>(r.data(at), r.data(at) + size)});
                });
            });
        });
    }
    return pe;
}

} // namespace bench
