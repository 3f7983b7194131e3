// The host's update rate: the panel is updated this many times a simulated second.
#pragma once

namespace bench {

inline constexpr int kTicksPerSecond = 18;

} // namespace bench
