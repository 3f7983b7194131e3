// The panel's host variables that more than one part of the aircraft reads or writes.
#pragma once
#include <cstdint>

namespace bench {

inline constexpr uint32_t kEngineRunningToken = 131;
inline constexpr uint32_t kMasterPowerToken = 364; // the battery's bus: exactly 1 when powered
inline constexpr uint32_t kThrottleToken = 558;
inline constexpr uint32_t kGeneratorToken = 565;

} // namespace bench
