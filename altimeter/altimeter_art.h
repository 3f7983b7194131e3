// Where the Pellan altimeter's art recipe puts the labels of its strips and of the altitude scale.
#pragma once
#include <vector>

#include "art/canvas.h"

namespace altimeter {

// Strip labels, in canvas y of the strip picture.
std::vector<art::StripLabel> altitude_tape_labels();
std::vector<art::StripLabel> hundreds_tape_labels();
std::vector<art::StripLabel> vertical_speed_tape_labels();
std::vector<art::StripLabel> drum_labels();
// The altitude scale on the bar's mask, in canvas y of the mask: each label where the top of
// the bar stands when the altitude is that many thousand feet.
std::vector<art::StripLabel> altitude_scale_labels();

} // namespace altimeter
