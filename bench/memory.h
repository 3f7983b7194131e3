// Reading module records by byte offset, and the address range a module's image occupies.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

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

// The bytes a loaded module occupies; every record pointer it hands over must lie inside.
struct ImageRange {
    Address begin = 0;
    Address end = 0;

    bool holds(Address at, uint32_t size) const {
        return at >= begin && at <= end && size <= end - at;
    }
};

} // namespace bench
