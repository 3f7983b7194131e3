// Reading the tape-and-drum gauges as their host does: chain rows, mouse lists and strip labels.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "support.h"

namespace test {

// One MovingImage of a chain as the description tables give it; every one moves on y only.
struct StripRow {
    uint32_t bitmap;
    int x, y;
    uint32_t token;
    double min, max;
    bool has_failures;
};

inline void expect_strip(const bench::ElementState& state, const StripRow& want, bench::Address failures) {
    const bench::MovingImageView strip{state.view()};
    SCOPED_TRACE("element " + std::to_string(state.depth));
    EXPECT_EQ(strip.kind(), bench::Kind::MovingImage);
    EXPECT_EQ(strip.bitmap(), want.bitmap);
    EXPECT_EQ(strip.x(), want.x);
    EXPECT_EQ(strip.y(), want.y);
    EXPECT_EQ(strip.offset_x(), 0);
    EXPECT_EQ(strip.offset_y(), 0);
    EXPECT_EQ(strip.draw_flags(), 0x4003u);
    EXPECT_EQ(strip.failures(), want.has_failures ? failures : 0u);
    EXPECT_EQ(bench::HostVariableView{state.record + 60}.token(), 0u) << "x has no variable";
    EXPECT_EQ(bench::read_u32(state.record + 88), 0u) << "x has no callback";
    EXPECT_EQ(strip.x_min(), 0.0);
    EXPECT_EQ(strip.x_max(), 0.0);
    EXPECT_EQ(bench::HostVariableView{state.record + 112}.token(), want.token);
    EXPECT_NE(bench::read_u32(state.record + 140), 0u) << "y has a callback";
    EXPECT_EQ(strip.y_min(), want.min);
    EXPECT_EQ(strip.y_max(), want.max);
}

struct FailureRow {
    uint32_t key, action;
};

inline void expect_failures(bench::Address list, const std::vector<FailureRow>& want) {
    ASSERT_NE(list, 0u);
    for (size_t i = 0; i <= want.size(); ++i) {
        const bench::Address at = list + static_cast<bench::Address>(i * bench::kFailureRecordSize);
        const FailureRow expected = i < want.size() ? want[i] : FailureRow{0, 0};
        EXPECT_EQ(bench::read_u32(at), expected.key) << "record " << i;
        EXPECT_EQ(bench::read_u32(at + 4), expected.action) << "record " << i;
        EXPECT_EQ(bench::read_u32(at + 8), 0u) << "record " << i;
    }
}

struct AreaRow {
    uint32_t kind;
    int x, y, w, h;
    int cursor;
    uint32_t help_id, flags, event_id;
};

struct PictureRow {
    uint32_t id;
    int width, height;
};

// The module holds each picture at its size.
inline void expect_pictures(const bench::Module& module, const std::vector<PictureRow>& want) {
    for (const PictureRow& p : want) {
        const bench::Picture* picture = module.picture(p.id);
        ASSERT_TRUE(picture) << p.id;
        EXPECT_EQ(picture->width, p.width) << p.id;
        EXPECT_EQ(picture->height, p.height) << p.id;
    }
}

inline void expect_mouse_list(bench::Address list, const std::vector<AreaRow>& want) {
    ASSERT_NE(list, 0u);
    bench::MouseAreaView area{list};
    for (size_t i = 0; i < want.size(); ++i, area = area.next()) {
        SCOPED_TRACE("area " + std::to_string(i));
        EXPECT_EQ(area.kind(), want[i].kind);
        EXPECT_EQ(area.box_x(), want[i].x);
        EXPECT_EQ(area.box_y(), want[i].y);
        EXPECT_EQ(area.box_width(), want[i].w);
        EXPECT_EQ(area.box_height(), want[i].h);
        EXPECT_EQ(area.cursor(), want[i].cursor);
        EXPECT_EQ(area.help_id(), want[i].help_id);
        EXPECT_EQ(area.mouse_flags(), want[i].flags);
        EXPECT_EQ(area.event_id(), want[i].event_id);
        EXPECT_EQ(area.function(), 0u);
        EXPECT_EQ(bench::read_u32(area.at + 40), 0u);
    }
}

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
