// PNG pictures of what the display shows, for snapshots and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>

namespace veld {

class Screen;

// Writes a 640 x 400 RGB PNG of 0xAARRGGBB pixels (ComposeRgba's form).
// False on failure, and then no file is left at path.
bool SaveRgbaPng(const uint32_t* rgba, const std::filesystem::path& path);

// The same for the rectangle of `width` x `height` pixels at (x, y) of such a
// picture, which must lie inside it.
bool SaveRgbaPng(const uint32_t* rgba, int x, int y, int width, int height,
                 const std::filesystem::path& path);

// Composes the screen (visible page, palette, text layer) and saves it so.
bool SaveScreenPng(const Screen& screen, const std::filesystem::path& path);

}  // namespace veld
