// Reading the labels of the tape-and-drum gauges' strips where the host's window shows them.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "rows.h"

namespace test {

// The axis a strip moves along: down a tape or drum, or across a strip that reads sideways.
enum class Along { y, x };

// Where the window's centre line crosses the strip, in strip pixels from its leading edge: the
// host puts the window's edge at the strip offset, and the line half the window's size beyond.
inline double centre_line_px(const bench::ElementState& state, Along axis = Along::y) {
    const int a = axis == Along::x ? 0 : 1;
    return state.strip_offset_px[a] + state.window_px[a] / 2.0;
}

// The strip has a label on the line: in its middle (ticks stand at the edges) a run of inked
// lines crosses the line and reaches as far to one side of it as to the other. Lines across a
// strip that reads sideways are columns, where a label's digits stand a pixel or two apart; the
// run bridges such gaps.
inline ::testing::AssertionResult label_on_line(const bench::Picture& strip, double line_px,
                                                Along axis = Along::y) {
    constexpr int kInk = 250; // brightness (r + g + b) of label ink on the dark strips
    constexpr double kCentring_px = 1.0;
    constexpr int kSmallest_px = 6, kLargest_px = 30;
    const bool sideways = axis == Along::x;
    const int lines = sideways ? strip.width : strip.height;
    const int across = sideways ? strip.height : strip.width;
    const int gap_px = sideways ? 3 : 1;
    auto inked = [&](int line) {
        if (line < 0 || line >= lines)
            return false;
        for (int a = across / 4; a < across - across / 4; ++a) {
            const bench::Rgb c = sideways ? strip.at(line, a) : strip.at(a, line);
            if (c.r + c.g + c.b > kInk)
                return true;
        }
        return false;
    };
    // Ink within a gap of `from`, stepping `step`: the farthest line of it, or `from`.
    auto reach = [&](int from, int step) {
        for (int d = 1; d <= gap_px; ++d)
            if (inked(from + d * step))
                return from + d * step;
        return from;
    };
    const int line = static_cast<int>(std::floor(line_px));
    int first = -1;
    for (int d = 0; d < gap_px + 1 && first < 0; ++d)
        for (int at : {line - d, line + d})
            if (first < 0 && inked(at))
                first = at;
    if (first < 0)
        return ::testing::AssertionFailure() << "no ink at line " << line;
    int low = first, high = first;
    for (int next = reach(low, -1); next != low; next = reach(low, -1))
        low = next;
    for (int next = reach(high, 1); next != high; next = reach(high, 1))
        high = next;
    const double middle_px = (low + high + 1) / 2.0;
    const int size_px = high - low + 1;
    if (size_px < kSmallest_px || size_px > kLargest_px || std::fabs(middle_px - line_px) > kCentring_px)
        return ::testing::AssertionFailure() << "ink from line " << low << " to " << high << ", middle "
                                             << middle_px << ", line at " << line_px;
    return ::testing::AssertionSuccess();
}

} // namespace test
