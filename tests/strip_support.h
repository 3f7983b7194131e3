// Reading the labels of the tape-and-drum gauges' strips where the host's window shows them.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "rows.h"

namespace test {

// Where the window's centre line crosses the strip, in strip pixels from its top edge: the host
// puts the window's top edge at the strip offset, and the line half the window's height below.
inline double centre_line_px(const bench::ElementState& state) {
    return state.strip_offset_px[1] + state.window_px[1] / 2.0;
}

// The strip has a label on the line: in its middle columns (ticks stand at the edges) a run of
// inked rows crosses the line and reaches as far above it as below.
inline ::testing::AssertionResult label_on_line(const bench::Picture& strip, double line_px) {
    constexpr int kInk = 250; // brightness (r + g + b) of label ink on the dark strips
    constexpr double kCentring_px = 1.0;
    constexpr int kSmallest_px = 6, kLargest_px = 30;
    auto inked = [&](int row) {
        if (row < 0 || row >= strip.height)
            return false;
        for (int x = strip.width / 4; x < strip.width - strip.width / 4; ++x) {
            const bench::Rgb c = strip.at(x, row);
            if (c.r + c.g + c.b > kInk)
                return true;
        }
        return false;
    };
    const int line_row = static_cast<int>(std::floor(line_px));
    int top = line_row, bottom = line_row;
    if (!inked(line_row) && inked(line_row - 1))
        top = bottom = line_row - 1;
    if (!inked(top))
        return ::testing::AssertionFailure() << "no ink at row " << line_row;
    while (inked(top - 1))
        --top;
    while (inked(bottom + 1))
        ++bottom;
    const double middle_px = (top + bottom + 1) / 2.0;
    const int height_px = bottom - top + 1;
    if (height_px < kSmallest_px || height_px > kLargest_px || std::fabs(middle_px - line_px) > kCentring_px)
        return ::testing::AssertionFailure() << "ink from row " << top << " to " << bottom << ", middle "
                                             << middle_px << ", line at " << line_px;
    return ::testing::AssertionSuccess();
}

} // namespace test
