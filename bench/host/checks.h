// Checks of a module's records before the host trusts them: every pointer inside the image.
#pragma once
#include <string>
#include <vector>

#include "bench/host/views.h"

namespace bench {

struct ChainEntry {
    Address element;
    int depth;
};

// Walks an element tree from its root in drawing order. Returns "" or what is wrong.
std::string check_tree(Address root, uint32_t version, const ImageRange& image, std::vector<ChainEntry>& out);

// A mouse-area list: inside the image, bracketed, ended. Returns "" or what is wrong.
std::string check_mouse_areas(Address list, const ImageRange& image);

// A NUL-terminated text inside the image, at most `max_length` characters.
bool read_text(Address at, const ImageRange& image, size_t max_length, std::string& out);

// Calibration values that neither strictly ascend nor strictly descend; "" when they do.
std::string check_calibration(const NeedleView& needle);

} // namespace bench
