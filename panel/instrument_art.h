// What the HxVarn flight instruments' pictures share: the case of a dial about its pivot, luminous copies.
#pragma once
#include "art/dial_kit.h"
#include "framework/gauge_data.h"

namespace panel::instrument_art {

// The pivot stands a little off the picture's middle, so the bezel is as wide as the nearest edge
// allows; the marks end where the long pointer's tip reaches.
inline constexpr art::kit::Bezel kBezel = art::kit::panel_bezel(95.0, 97.5);
inline constexpr double kHubRadius_px = 6.5;
inline constexpr art::kit::Mark kMajorMark = {82.0, 94.0, 2.4};
inline constexpr art::kit::Mark kMinorMark = {89.0, 94.0, 1.2};
inline constexpr art::Font kLegendFont = {9.0, true, false};

// A scale of those marks numbered at a radius, each numeral centred there.
constexpr art::kit::ScaleStyle numbered(double label_radius_px, double font_px) {
    return {.major = kMajorMark,
            .minor = kMinorMark,
            .ends = std::nullopt,
            .wedge = {},
            .label_radius_px = label_radius_px,
            .label_anchor = art::kit::Anchor::centre,
            .label_font = {font_px}};
}

// The face: the panel, the bezel about the pivot, the markings and the pointer's hub.
template <const gauge::PixelPoint& Pivot, void (*Markings)(art::Canvas&)> void face(art::Canvas& canvas) {
    canvas.fill(art::kit::kPanel);
    art::kit::bezel(canvas, art::kit::to_point(Pivot), kBezel);
    Markings(canvas);
    art::kit::hub(canvas, art::kit::to_point(Pivot), kHubRadius_px);
}

// A luminous copy: the markings alone, lit.
template <void (*Markings)(art::Canvas&)> void lit(art::Canvas& canvas) {
    Markings(canvas);
    art::kit::luminous(canvas);
}

} // namespace panel::instrument_art
