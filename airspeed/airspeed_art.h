// Where the Pellan airspeed indicator's art recipe puts the labels of its strips.
#pragma once
#include <vector>

#include "art/canvas.h"

namespace airspeed {

// Strip labels, in canvas y of the strip picture.
std::vector<art::StripLabel> load_factor_tape_labels();
std::vector<art::StripLabel> mach_tape_labels();
std::vector<art::StripLabel> airspeed_tape_labels();
std::vector<art::StripLabel> drum_labels();

} // namespace airspeed
