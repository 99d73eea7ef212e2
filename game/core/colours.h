// The colours the game draws and prints in, by what they are for: the
// palette entries with a part of their own (the base palette is in
// tables.cpp) and the machine's eight fixed text colours.
#pragma once

#include "data/config.h"

namespace veld {

inline constexpr int kPaletteEntries = 16;
inline constexpr int kFullComponent = 15;  // a palette component at full intensity

// Palette entries.
inline constexpr int kBlackColour = 0;   // the view's and the radar's ground; rubs out
inline constexpr int kPaintOutline = 1;  // the paint style's wall outlines, bounding its fills
inline constexpr int kPaintSky = 6;      // the paint style's sky on floors 1 and 2
inline constexpr int kWallColour = 13;   // chosen for each floor; the wireframe walls' colour
inline constexpr int kMarkColour = 14;   // the crosshair, the health, the radar's walls, enemies
inline constexpr int kFrameColour = 15;  // boxes and borders, the player's shots, the items

// WallMode is also the colour of the wall outlines.
static_assert(kWireframe == kWallColour && kPaint == kPaintOutline);

// The text colours, which no palette change touches.
inline constexpr int kBlueText = 1;
inline constexpr int kRedText = 2;
inline constexpr int kMagentaText = 3;
inline constexpr int kGreenText = 4;
inline constexpr int kCyanText = 5;
inline constexpr int kYellowText = 6;
inline constexpr int kWhiteText = 7;

}  // namespace veld
