// PE32 file reading: headers, section mapping, export and import directories, resource tree.
#include "bench/pe_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace bench {
namespace {

// Reads a PE32 file from disk without loading it and collects its machine type, DLL flag, exported
// names, imports and bitmap resources. Reader holds the bytes and answers 0 for a number that
// would lie past their end. The section table has to be filled before the directories are read,
// since offset() uses it to turn their virtual addresses into file positions. A directory that no
// section holds leaves its list empty and is not an error.
constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kDllCharacteristic = 0x2000;
constexpr uint32_t kBitmapType = 2;
constexpr uint32_t kSubdirectoryBit = 0x80000000;

struct Section {
    uint32_t rva, size, file_offset, file_size;
};

class Reader {
public:
    explicit Reader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Comparing n with the bytes left after at avoids computing at + n, which could wrap round for
    // large values from the file.
    bool has(size_t at, size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
    uint16_t u16(size_t at) const { return has(at, 2) ? uint16_t(bytes_[at] | bytes_[at + 1] << 8) : 0; }
    uint32_t u32(size_t at) const { return has(at, 4) ? uint32_t(u16(at) | uint32_t(u16(at + 2)) << 16) : 0; }
    std::string text(size_t at) const {
        std::string s;
        // Text stops at the terminator, the end of the file or 512 characters, whichever comes
        // first.
        while (has(at, 1) && bytes_[at] && s.size() < 512)
            s.push_back(char(bytes_[at++]));
        return s;
    }
    const uint8_t* data(size_t at) const { return bytes_.data() + at; }

    std::vector<Section> sections;
    // File offset of a relative virtual address, or 0 where no section holds it.
    size_t offset(uint32_t rva) const {
        // With a section at rva 0x1000, size 0x400, file offset 0x400 and file size 0x200, rva
        // 0x1010 gives 0x410. Rva 0x1300 gives 0, because that tail exists only in memory.
        for (const Section& s : sections)
            if (rva >= s.rva && rva < s.rva + std::max(s.size, s.file_size))
                return rva - s.rva < s.file_size ? s.file_offset + (rva - s.rva) : 0;
        return 0;
    }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace

std::optional<PeFile> read_pe_file(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    Reader r(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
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
    // In a PE32 optional header the data directories begin 96 bytes in and take 8 bytes each:
    // exports at +0, imports at +8, resources at +16.
    const size_t directories = opt + 96;
    const size_t table = opt + optional_size;
    for (uint16_t i = 0; i < section_count; ++i) {
        const size_t s = table + 40 * size_t{i};
        // The header stores the virtual size at 8 before the address at 12, so the reads are
        // swapped to suit Section's field order.
        r.sections.push_back({r.u32(s + 12), r.u32(s + 8), r.u32(s + 20), r.u32(s + 16)});
    }

    if (const size_t ex = r.offset(r.u32(directories + 0))) {
        const uint32_t names = r.u32(ex + 24);
        const size_t name_table = r.offset(r.u32(ex + 32));
        for (uint32_t i = 0; name_table && i < names; ++i)
            pe.exports.push_back(r.text(r.offset(r.u32(name_table + 4 * i))));
    }

    if (size_t im = r.offset(r.u32(directories + 8))) {
        for (; r.has(im, 20) && r.u32(im + 12); im += 20) {
            PeImport imp{r.text(r.offset(r.u32(im + 12))), {}};
            // The lookup table is preferred because the address table at +16 may already hold
            // bound addresses; it serves when the lookup table is absent.
            const uint32_t thunks = r.u32(im) ? r.u32(im) : r.u32(im + 16);
            for (size_t t = r.offset(thunks); t && r.u32(t); t += 4) {
                const uint32_t entry = r.u32(t);
                // The top bit here marks an import by ordinal, so 0x80000011 becomes "#17".
                // Otherwise the entry leads to a two-byte hint followed by the name, hence the +
                // 2.
                imp.functions.push_back(entry & kSubdirectoryBit ? "#" + std::to_string(entry & 0xffff)
                                                                 : r.text(r.offset(entry) + 2));
            }
            pe.imports.push_back(imp);
        }
    }

    const uint32_t resource_rva = r.u32(directories + 16);
    if (const size_t root = r.offset(resource_rva)) {
        // A resource directory has a 16-byte header with its counts of named and numbered entries
        // at 12 and 14, then 8 bytes per entry. The 4096 limit bounds the work a damaged count can
        // cause.
        auto entries = [&](size_t dir, auto&& each) {
            const uint32_t count = uint32_t{r.u16(dir + 12)} + r.u16(dir + 14);
            for (uint32_t i = 0; i < count && i < 4096; ++i)
                each(r.u32(dir + 16 + 8 * i), r.u32(dir + 20 + 8 * i));
        };
        entries(root, [&](uint32_t type, uint32_t to_names) {
            if (type != kBitmapType || !(to_names & kSubdirectoryBit))
                return;
            entries(root + (to_names & ~kSubdirectoryBit), [&](uint32_t id, uint32_t to_languages) {
                if (!(to_languages & kSubdirectoryBit))
                    return;
                // Each language of a bitmap adds its own item, so one id can occur more than once
                // in the list.
                entries(root + (to_languages & ~kSubdirectoryBit), [&](uint32_t, uint32_t to_data) {
                    // Offsets inside the tree count from the resource root, but the data entry
                    // holds a virtual address, so that one goes through offset().
                    const size_t data = root + (to_data & ~kSubdirectoryBit);
                    const size_t at = r.offset(r.u32(data));
                    const uint32_t size = r.u32(data + 4);
                    if (at && r.has(at, size))
                        pe.bitmaps.push_back({id, std::vector<uint8_t>(r.data(at), r.data(at) + size)});
                });
            });
        });
    }
    return pe;
}

} // namespace bench
