// The four ending pictures, drawn on the active page in each picture's colour
// indices, shown in the order 3, 1, 4, 2: 3 the maze at night seen from high
// on its outer wall, 1 the way out through the gate into the dawn, 4 the
// mossy hall where every kind of creature gathers, 2 the great creature that
// waits beyond, close up. Each is painted far to near and covers every pixel.
#pragma once

#include <array>

#include "game/core/game.h"
#include "platform/screen.h"

namespace veld::pictures {

// The sprite images and their colours (G, R, B) as the game shows them.
struct SpriteSource {
  const std::array<SpriteImage, kSprites + 1>& images;
  const std::array<PaletteEntry, 16>& colours;
};

void DrawPicture(int picture, Screen& screen, const SpriteSource& sprites);

}  // namespace veld::pictures
