// The day and night views of a gauge's elements.
#include "bench/draw/lighting.h"

namespace bench {

std::vector<DrawnElement> drawn_elements(const Gauge& gauge, Lighting lighting) {
    std::vector<DrawnElement> shown;
    for (const ElementState& element : gauge.elements())
        if (drawn(element))
            shown.push_back({&element, dimmed(element, lighting)});
    return shown;
}

} // namespace bench
