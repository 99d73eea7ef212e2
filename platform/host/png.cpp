/*
 * Turns 32-bit pixels into RGB PNG files with libpng's simplified API. The whole-picture and
 * screen forms end in the rectangle form, which packs the pixels, writes them to a temporary name
 * and renames that to the target.
 */
#include "platform/host/png.h"

#include <png.h>

#include <system_error>
#include <vector>

#include "platform/compose.h"
#include "platform/screen.h"

namespace veld {
namespace {

struct Rectangle {
  int x, y, width, height;
};

std::vector<uint8_t> ToRgb(const uint32_t* rgba, Rectangle r) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 3);
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      // A row is Screen::kWidth words long however narrow the rectangle is. The alpha byte is
      // dropped: 0xFF102030 becomes the bytes 10, 20, 30 in hexadecimal.
      uint32_t pixel = rgba[y * Screen::kWidth + x];
      rgb.push_back(static_cast<uint8_t>(pixel >> 16));
      rgb.push_back(static_cast<uint8_t>(pixel >> 8));
      rgb.push_back(static_cast<uint8_t>(pixel));
    }
  }
  return rgb;
}

bool WritePng(const std::vector<uint8_t>& rgb, Rectangle r, const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(r.width);
  image.height = static_cast<png_uint_32>(r.height);
  image.format = PNG_FORMAT_RGB;
  // The stride is in bytes and has no padding, as ToRgb packs its rows tightly.
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), r.width * 3, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

bool SaveRgbaPng(const uint32_t* rgba, const std::filesystem::path& path) {
  return SaveRgbaPng(rgba, 0, 0, Screen::kWidth, Screen::kHeight, path);
}

bool SaveRgbaPng(const uint32_t* rgba, int x, int y, int width, int height,
                 const std::filesystem::path& path) {
  const Rectangle r{x, y, width, height};
  // Written beside the target and renamed over it, so a failure part way
  // never leaves half a picture under the real name.
  std::filesystem::path part = path;
  part += ".part";
  std::error_code ec;
  if (WritePng(ToRgb(rgba, r), r, part)) {
    std::filesystem::rename(part, path, ec);
    if (!ec) return true;
  }
  // Reached after a failed write or a failed rename. With an error code given, a part file that
  // was never created raises no exception.
  std::filesystem::remove(part, ec);
  return false;
}

bool SaveScreenPng(const Screen& screen, const std::filesystem::path& path) {
  std::vector<uint32_t> rgba(Screen::kPageSize);
  ComposeRgba(screen, rgba.data());
  return SaveRgbaPng(rgba.data(), path);
}

}  // namespace veld
