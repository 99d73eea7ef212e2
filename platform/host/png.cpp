#include "platform/host/png.h"

#include <png.h>

#include <system_error>
#include <vector>

#include "platform/compose.h"
#include "platform/screen.h"

namespace veld {
namespace {

std::vector<uint8_t> ToRgb(const uint32_t* rgba) {
  std::vector<uint8_t> rgb(static_cast<size_t>(Screen::kPageSize) * 3);
  for (size_t i = 0; i < static_cast<size_t>(Screen::kPageSize); ++i) {
    rgb[i * 3 + 0] = static_cast<uint8_t>(rgba[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(rgba[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(rgba[i]);
  }
  return rgb;
}

bool WritePng(const std::vector<uint8_t>& rgb, const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = Screen::kWidth;
  image.height = Screen::kHeight;
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), Screen::kWidth * 3,
                                    nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

bool SaveRgbaPng(const uint32_t* rgba, const std::filesystem::path& path) {
  // Written beside the target and renamed over it, so a failure part way
  // never leaves half a picture under the real name.
  std::filesystem::path part = path;
  part += ".part";
  std::error_code ec;
  if (WritePng(ToRgb(rgba), part)) {
    std::filesystem::rename(part, path, ec);
    if (!ec) return true;
  }
  std::filesystem::remove(part, ec);
  return false;
}

bool SaveScreenPng(const Screen& screen, const std::filesystem::path& path) {
  std::vector<uint32_t> rgba(Screen::kPageSize);
  ComposeRgba(screen, rgba.data());
  return SaveRgbaPng(rgba.data(), path);
}

}  // namespace veld
