// The host's variables, a value for each token, and the host's other tables of 32-bit keys: flat
// tables found by hashing the key.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bench {

// Keys are looked up on every variable a gauge reads, so the store is an open-addressed table: a
// key's slot is found by its hash and the next free slots after it, without a pointer chased or
// anything allocated; only a key never seen before may grow the table. A key not in the table
// reads as a value-initialised Value (0).
template <typename Value> class KeyTable {
public:
    KeyTable() : slots_(size_t{1} << kFirstBits) {}

    // The key's value, added at 0 if it was not there. The reference holds until the next key
    // is added.
    Value& operator[](uint32_t key) {
        size_t i = index(key);
        if (!slots_[i].used) {
            if (2 * (count_ + 1) > slots_.size()) {
                grow();
                i = index(key);
            }
            slots_[i] = {key, true, Value{}};
            ++count_;
            ++generation_;
        }
        return slots_[i].value;
    }

    // The key's value, or 0 for a key not in the table.
    Value value(uint32_t key) const {
        const Slot& s = slots_[index(key)];
        return s.used ? s.value : Value{};
    }
    bool holds(uint32_t key) const { return slots_[index(key)].used; }
    // Where the key's value lies, or null for a key not in the table: good until a key is added.
    const Value* find(uint32_t key) const {
        const Slot& s = slots_[index(key)];
        return s.used ? &s.value : nullptr;
    }
    // Counts the keys added: a place found stays good while this stays the same.
    uint32_t generation() const { return generation_; }
    size_t size() const { return count_; }

    // Every key and value, by key.
    std::vector<std::pair<uint32_t, Value>> by_key() const {
        std::vector<std::pair<uint32_t, Value>> all;
        all.reserve(count_);
        for (const Slot& s : slots_)
            if (s.used)
                all.push_back({s.key, s.value});
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    struct Slot {
        uint32_t key = 0;
        bool used = false;
        Value value{};
    };
    static constexpr int kFirstBits = 8;             // 256 slots, ample for a whole panel
    static constexpr uint32_t kGolden = 0x9e3779b9u; // spreads neighbouring keys apart

    // Where the key is, or the free slot where it would go: from its hash's top bits on.
    size_t index(uint32_t key) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = (key * kGolden) >> (32 - bits_);; i = (i + 1) & mask)
            if (!slots_[i].used || slots_[i].key == key)
                return i;
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        ++bits_;
        for (const Slot& s : old)
            if (s.used)
                slots_[index(s.key)] = s;
    }

    std::vector<Slot> slots_;
    int bits_ = kFirstBits;
    size_t count_ = 0;
    uint32_t generation_ = 0;
};

using Variables = KeyTable<double>;

} // namespace bench
