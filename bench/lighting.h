// What a gauge shows by day and by night: the elements drawn, in chain order, and how bright.
#pragma once
#include <vector>

#include "bench/host.h"

namespace bench {

enum class Lighting { Day, Night };

// At night every element but the luminous ones is drawn this bright.
inline constexpr double kNightDimming = 0.3;

struct DrawnElement {
    const ElementState* element;
    double brightness; // 1 is the picture as it is
};

// Elements carrying the hidden bit are never drawn. By day the others are drawn as they are; at
// night luminous elements are drawn at full brightness and the rest dimmed by kNightDimming.
std::vector<DrawnElement> drawn_elements(const Gauge& gauge, Lighting lighting);

} // namespace bench
