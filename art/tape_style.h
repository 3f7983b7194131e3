// Colours and styles the two tape instruments share: one maker's faces, tapes, drums and knobs.
#pragma once
#include "art/canvas.h"
#include "art/face_parts.h"
#include "art/recipe.h"
#include "art/strip.h"

namespace art::tape_style {

inline constexpr Colour kFaceGround = Colour::rgb(0x141516);
inline constexpr Colour kFrame = Colour::rgb(0x55585c);
inline constexpr Colour kLegend = Colour::rgb(0xe8e6dc);
inline constexpr Colour kLegendSmall = Colour::rgb(0xa9a8a1);
inline constexpr Colour kTapeGround = Colour::rgb(0x222427);
inline constexpr Colour kTapeLabel = Colour::rgb(0xf2f0e6);
inline constexpr Colour kTapeTick = Colour::rgb(0xc9c8c0);
inline constexpr Colour kIndexLine = Colour::rgb(0xffffff);
inline constexpr Colour kDrumDots = Colour::rgb(0x8a8c90);

// The faces' legends, letter-spaced so that no two letters run together: capitals 8.5 px and 7.5 px
// tall, each instrument drawn at its own width.
inline constexpr Font kLegendFont = {11.7, true, true, 1.0, 2.3, true};
inline constexpr Font kLegendSmallFont = {10.3, true, true, 1.0, 2.1, true};

inline constexpr KnobStyle kKnob = {
    .rim = Colour::rgb(0x1c1d1f),
    .knurl = Colour::rgb(0x4a4d51),
    .cap = Colour::rgb(0x5a5d62),
    .cap_edge = Colour::rgb(0x1e1f21),
    .marks = Colour::rgb(0xd8d6cc),
};

inline constexpr DrumStyle kDrumStyle = {
    .cells = 11,
    .ground = Colour::rgb(0x2c2e31),
    .shade = Colour::rgb(0x0e0f10),
    .digit = Colour::rgb(0xf2f0e6),
    .font = {15.0, true, false},
};

// How the tapes and drums, and their masks, are turned into 8-bit pictures.
inline constexpr Quantising kStrip = {.background = true, .ground = kTapeGround};
inline constexpr Quantising kMask = {.background = false, .ground = kNearBlack};

} // namespace art::tape_style
