// The four ending pictures, drawn on the active page in each picture's colour
// indices: 1 night over the maze's corridors, 2 the creature that waits
// beyond, 3 the way out into the light, 4 the mossy hall of the creatures.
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
