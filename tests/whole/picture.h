// Reads back a PNG the hosts wrote, as RGB bytes.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace veld::testing {

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // empty when the file is not a readable PNG
  uint32_t Rgb(int x, int y) const {
    size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
  }
};

inline Picture ReadPng(const std::filesystem::path& path) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    p.width = image.width;
    p.height = image.height;
  } else {
    p.rgb.clear();
  }
  png_image_free(&image);
  return p;
}

}  // namespace veld::testing
