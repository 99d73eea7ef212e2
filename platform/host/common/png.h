// PNG pictures of what the display shows, for snapshots and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace veld {

class Screen;

// Writes a 640 x 400 RGB PNG of 0xAARRGGBB pixels (ComposeRgba's form).
// False on failure, with the reason in `error` when given, and then the
// file at path is as it was.
bool SaveRgbaPng(const uint32_t* rgba, const std::filesystem::path& path,
                 std::string* error = nullptr);

// The same for the rectangle of `width` x `height` pixels at (x, y) of such a
// picture, which must lie inside it.
bool SaveRgbaPng(const uint32_t* rgba, int x, int y, int width, int height,
                 const std::filesystem::path& path, std::string* error = nullptr);

// The same for a whole picture of any size, `width` words a row.
bool SavePicturePng(const uint32_t* rgba, int width, int height, const std::filesystem::path& path,
                    std::string* error = nullptr);

// Composes the screen (visible page, palette, text layer) and saves it so.
bool SaveScreenPng(const Screen& screen, const std::filesystem::path& path,
                   std::string* error = nullptr);

}  // namespace veld
