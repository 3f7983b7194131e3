// How much of each colour channel the night view keeps of what is not luminous: a dark, cool cockpit.
#pragma once

namespace bench {

// Plain data, so that the art generator draws its luminous pictures for the same night.
inline constexpr float kNightKeep[3] = {0.16f, 0.18f, 0.26f};

} // namespace bench
