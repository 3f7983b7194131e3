// Checks every needle picture must pass: opaque along its pivot row, symmetric about it.
#pragma once
#include <gtest/gtest.h>

#include "art/bmp8.h"

namespace art {

// The pointer covers `row` from `from_x` to the picture's right end, and every column is
// symmetric about that row, so the axis is the row itself and not a line between two rows.
inline void expect_needle_along_row(const IndexedImage& needle, int from_x, int row) {
    for (int x = from_x; x < needle.width_px; ++x)
        EXPECT_NE(needle.index(x, row), kTransparentIndex) << "x " << x;
    for (int x = 0; x < needle.width_px; ++x)
        for (int dy = 1; row - dy >= 0 && row + dy < needle.height_px; ++dy)
            EXPECT_EQ(needle.index(x, row - dy) == kTransparentIndex,
                      needle.index(x, row + dy) == kTransparentIndex)
                << x << ", " << row << " +- " << dy;
}

} // namespace art
