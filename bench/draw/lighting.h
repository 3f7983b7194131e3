// What a gauge shows by day and by night: which elements are drawn, and which the night dims.
#pragma once
#include <vector>

#include "bench/host/host.h"

namespace bench {

enum class Lighting { Day, Night };

// An element carrying the hidden bit is never drawn.
inline bool drawn(const ElementState& element) { return !element.view().hidden(); }

// At night every element but the luminous ones is dimmed; by day nothing is.
inline bool dimmed(const ElementState& element, Lighting lighting) {
    return lighting == Lighting::Night && !element.view().luminous();
}

struct DrawnElement {
    const ElementState* element;
    bool dimmed;
};

// The gauge's drawn elements in chain order, each with whether the lighting dims it.
std::vector<DrawnElement> drawn_elements(const Gauge& gauge, Lighting lighting);

} // namespace bench
