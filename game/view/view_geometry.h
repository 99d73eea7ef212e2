// What the view's wall and sprite passes share: a window over the whole
// screen with y up, the 201 x 200 view in its middle, the projection scale,
// and the sprite pass that DrawView ends with.
#pragma once

#include <cstdint>

namespace veld {

class Game;

inline constexpr int32_t kProjection = 110;
inline constexpr int kViewLeft = -100;  // logical x of the view's columns
inline constexpr int kViewRight = 100;
inline constexpr int kOriginColumn = 320;  // pixel column of logical x 0
inline constexpr int kViewTopRow = 100;    // pixel rows of the view
inline constexpr int kViewBottomRow = 299;

// The logical window (-320, -200)-(319, 199), y up: logical (x, y) is pixel
// (x + 320, 199 - y).
void SetViewWindow(Game& g);

// Clip only: view columns left..right (logical x), all of the view's rows.
void ClipToColumns(Game& g, int left, int right);

// Draws the DrawList farthest first, each sprite clipped to the spans left
// open at its distance in rings.
void DrawSpritePass(Game& g);

}  // namespace veld
