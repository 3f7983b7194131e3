// The day and night views of a gauge's elements.
#include "bench/lighting.h"

namespace bench {

std::vector<DrawnElement> drawn_elements(const Gauge& gauge, Lighting lighting) {
    std::vector<DrawnElement> drawn;
    for (const ElementState& element : gauge.elements()) {
        const ElementView view = element.view();
        if (view.hidden())
            continue;
        const bool bright = lighting == Lighting::Day || view.luminous();
        drawn.push_back({&element, bright ? 1.0 : kNightDimming});
    }
    return drawn;
}

} // namespace bench
