/*
 * Saves composed pictures as PNG files. Each public function comes down to a rectangle and the row
 * length of the picture around it; SaveRectangle then packs those pixels into RGB bytes, encodes
 * them in memory and passes the finished bytes on for writing. The target is therefore not touched
 * when encoding fails.
 */
#include "platform/host/common/png.h"

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/compose.h"
#include "platform/output_file.h"
#include "platform/screen.h"

namespace veld {
namespace {

struct Rectangle {
  int x, y, width, height;
};

// `stride`: the words of one row of the picture the rectangle lies in.
std::vector<uint8_t> ToRgb(const uint32_t* rgba, int stride, Rectangle r) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 3);
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      // The stride steps over whole rows of the surrounding picture: with 640 words a row, pixel
      // (3, 2) is word 2 * 640 + 3 = 1283.
      uint32_t pixel = rgba[y * stride + x];
      // Red, green and blue go out in that order and alpha is dropped: 0xFF112233 becomes 0x11,
      // 0x22, 0x33.
      rgb.push_back(static_cast<uint8_t>(pixel >> 16));
      rgb.push_back(static_cast<uint8_t>(pixel >> 8));
      rgb.push_back(static_cast<uint8_t>(pixel));
    }
  }
  return rgb;
}

// The PNG file's bytes; empty when libpng cannot encode the picture.
std::string EncodePng(const std::vector<uint8_t>& rgb, Rectangle r) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(r.width);
  image.height = static_cast<png_uint_32>(r.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  std::string bytes;
  // With no buffer this call only reports the size needed; the second call does the writing. Rows
  // are packed without padding, hence three bytes per pixel as the stride.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), r.width * 3, nullptr)) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), r.width * 3,
                                   nullptr))
      bytes.clear();
    // Trims to the size libpng reports as written. After a failed write the string is empty, and
    // the minimum keeps it so.
    bytes.resize(std::min<size_t>(size, bytes.size()));
  }
  png_image_free(&image);
  return bytes;
}

// Written beside the target and renamed over it (output_file.h), so a
// failure part way never leaves half a picture under the real name.
bool SaveRectangle(const uint32_t* rgba, int stride, Rectangle r, const std::filesystem::path& path,
                   std::string* error) {
  const std::string png = EncodePng(ToRgb(rgba, stride, r), r);
  // This reason stands when encoding gave nothing, because the write is then skipped.
  std::string why = "the picture cannot be encoded";
  if (!png.empty() && WriteOutputFile(path, png, why)) return true;
  if (error) *error = why;
  return false;
}

}  // namespace

bool SaveRgbaPng(const uint32_t* rgba, const std::filesystem::path& path, std::string* error) {
  return SaveRgbaPng(rgba, 0, 0, Screen::kWidth, Screen::kHeight, path, error);
}

bool SaveRgbaPng(const uint32_t* rgba, int x, int y, int width, int height,
                 const std::filesystem::path& path, std::string* error) {
  // The stride stays the full screen width even for a narrower rectangle, since the rows still lie
  // that far apart.
  return SaveRectangle(rgba, Screen::kWidth, {x, y, width, height}, path, error);
}

bool SavePicturePng(const uint32_t* rgba, int width, int height, const std::filesystem::path& path,
                    std::string* error) {
  return SaveRectangle(rgba, width, {0, 0, width, height}, path, error);
}

bool SaveScreenPng(const Screen& screen, const std::filesystem::path& path, std::string* error) {
  std::vector<uint32_t> rgba(Screen::kPageSize);
  ComposeRgba(screen, rgba.data());
  return SaveRgbaPng(rgba.data(), path, error);
}

}  // namespace veld
