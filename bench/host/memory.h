// Reading module records by byte offset, and the address range a module's image occupies.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

using Address = uint32_t;

static_assert(sizeof(void*) == 4, "the bench shares the modules' 32-bit address space");

inline uint32_t read_u32(Address at) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<uintptr_t>(at)), sizeof v);
    return v;
}
inline int32_t read_i32(Address at) { return static_cast<int32_t>(read_u32(at)); }
inline double read_f64(Address at) {
    double v;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<uintptr_t>(at)), sizeof v);
    return v;
}
inline float read_f32(Address at) {
    float v;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<uintptr_t>(at)), sizeof v);
    return v;
}
inline void write_u32(Address at, uint32_t v) {
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(at)), &v, sizeof v);
}
inline void write_f64(Address at, double v) {
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(at)), &v, sizeof v);
}
template <typename T>
Address address_of(T* p) {
    return static_cast<Address>(reinterpret_cast<uintptr_t>(p));
}
template <typename T>
T* pointer_to(Address at) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(at));
}

// An address or code as messages show it: 0x followed by hex digits.
inline std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", v);
    return text;
}

// One mapped part of a loaded module, as its program headers or section table give it.
struct Segment {
    Address begin = 0;
    Address end = 0;
    bool writable = false;
    bool executable = false;
};

// What a record or routine needs of the memory it lies in.
enum class Access { Read, Write, Execute };

// The parts a loaded module occupies; every record pointer it hands over must lie inside one of
// them, and in one whole: the gaps between them need not be mapped.
struct ImageRange {
    Address begin = 0; // the lowest address of any segment: where the module is loaded
    Address end = 0;   // past the highest
    std::vector<Segment> segments;

    const Segment* segment_of(Address at) const {
        for (const Segment& s : segments)
            if (at >= s.begin && at < s.end)
                return &s;
        return nullptr;
    }
    // "" when `size` bytes from `at` lie in one segment that allows `access`, else why not
    // ("lies outside the module", "lies in a read-only segment of the module", ...).
    std::string problem(Address at, uint32_t size, Access access = Access::Read) const {
        const Segment* s = segment_of(at);
        if (!s)
            return at >= begin && at < end ? "lies between the module's segments" : "lies outside the module";
        if (size > s->end - at)
            return "runs past the end of its segment of the module";
        if (access == Access::Write && !s->writable)
            return s->executable ? "lies in the module's code, which is read-only"
                                 : "lies in a read-only segment of the module";
        if (access == Access::Execute && !s->executable)
            return "lies in the module's data, not its code";
        return "";
    }
    bool holds(Address at, uint32_t size, Access access = Access::Read) const {
        const Segment* s = segment_of(at);
        return s && size <= s->end - at && (access != Access::Write || s->writable) &&
               (access != Access::Execute || s->executable);
    }
};

} // namespace bench
