// HxVarn panel module: the descriptor listing its gauges, and its module open and close routines.
#include "panel/panel.h"

namespace panel {

void GAUGE_CALL module_open() {}
void GAUGE_CALL module_close() {}

} // namespace panel

// In the order of the aircraft's gauge list; gauges still to come take their places in it.
GAUGE_LINKAGE(panel::kGaugeCount) = {
    gauge::kDescriptorSignature,
    panel::module_open,
    panel::module_close,
    {0, 0, 0},
    {
        &panel::attitude::header.header,
        &panel::roll_dive::header.header,
        nullptr,
    },
};
