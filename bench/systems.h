// The bench's small systems model: key events whose effect the gauges show become variable changes.
#pragma once
#include <cstdint>
#include <map>

namespace bench {

void apply_key_event(uint32_t event_id, uint32_t value, std::map<uint32_t, double>& variables);

} // namespace bench
