// veld-icon: the desktop icon, one image of VELDRAKE.DAT drawn on the
// machine's screen in the game's colours and saved as a square PNG, or as a
// C++ header of its pixels for the window's own icon.
//   veld-icon GAME_DIR SIZE OUT.png|OUT.h
// SIZE is a multiple of 16 up to 400: each image cell becomes SIZE/16 pixels
// square, the image stands centred on black.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/game.h"
#include "platform/compose.h"
#include "platform/errors.h"
#include "platform/host/common/png.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/sjis.h"

namespace {

// The robed shooter facing the viewer: the enemy of the deepest floors.
constexpr int kIconSprite = 101;

void DrawSprite(veld::Screen& screen, const veld::SpriteImage& image, int size) {
  const int cell = size / veld::kSpriteRows;
  const int left = (size - cell * veld::kSpriteColumns) / 2;
  screen.FillBox(veld::At(0, 0),
                 veld::At(static_cast<float>(size - 1), static_cast<float>(size - 1)), 0);
  for (int c = 0; c < veld::kSpriteColumns; ++c) {
    for (int r = 0; r < veld::kSpriteRows; ++r) {
      int colour = image[c][r];
      if (colour == 0) continue;  // transparent
      // Row 0 of an image is its bottom row.
      float x = static_cast<float>(left + c * cell);
      float y = static_cast<float>((veld::kSpriteRows - 1 - r) * cell);
      screen.FillBox(veld::At(x, y),
                     veld::At(x + static_cast<float>(cell - 1), y + static_cast<float>(cell - 1)),
                     colour);
    }
  }
}

// The icon's pixels as 0xAARRGGBB words, row by row: what a window system
// takes as a window's icon.
bool SaveHeader(const std::vector<uint32_t>& rgba, int size, const char* out) {
  std::ofstream h(out, std::ios::binary | std::ios::trunc);
  h << "// Written by veld-icon from image " << kIconSprite
    << " of VELDRAKE.DAT: the window's icon.\n"
    << "#pragma once\n\n#include <cstdint>\n\nnamespace veld {\n\n"
    << "inline constexpr int kWindowIconSize = " << size << ";\n"
    << "inline constexpr uint32_t kWindowIcon[" << size * size << "] = {\n";
  char word[16];
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::snprintf(word, sizeof word, "0x%08X,",
                    rgba[static_cast<size_t>(y * veld::Screen::kWidth + x)]);
      h << (x % 8 == 0 ? "    " : " ") << word << (x % 8 == 7 ? "\n" : "");
    }
  }
  h << "};\n\n}  // namespace veld\n";
  h.close();
  return !h.fail();
}

int MakeIcon(const char* dir, int size, const char* out) {
  veld::HeadlessHost host;
  veld::Platform platform(host);
  platform.Reset();
  platform.system.SetDirectory(dir);
  auto game = std::make_unique<veld::Game>(platform);
  game->LoadSpriteFile();
  game->SetBasePalette();
  DrawSprite(platform.screen, game->SpriteTable[kIconSprite], size);
  std::vector<uint32_t> rgba(veld::Screen::kPageSize);
  veld::ComposeRgba(platform.screen, rgba.data());
  bool header = std::string_view(out).ends_with(".h");
  if (header ? SaveHeader(rgba, size, out) : veld::SaveRgbaPng(rgba.data(), 0, 0, size, size, out))
    return 0;
  std::fprintf(stderr, "veld-icon: cannot write %s\n", out);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int size = argc == 4 ? std::atoi(argv[2]) : 0;
  if (size < 16 || size > veld::Screen::kHeight || size % 16 != 0) {
    std::fprintf(
        stderr,
        "usage: veld-icon GAME_DIR SIZE OUT.png|OUT.h (SIZE a multiple of 16, up to 400)\n");
    return 2;
  }
  try {
    return MakeIcon(argv[1], size, argv[3]);
  } catch (const veld::FatalError& e) {
    std::fprintf(stderr, "veld-icon: %s\n", veld::Utf8(e.message).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veld-icon: %s\n", e.what());
  }
  return 1;
}
