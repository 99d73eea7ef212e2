// veld-pictures: draws the ending's four pictures with the screen's own
// operations and writes each as its four plane files VELDPICn.H/.B/.G/.R;
// or, with --preview, loads the written files as the ending does and saves
// what the display shows as PNG files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ending/ending.h"
#include "ending/pictures.h"
#include "game/core/game.h"
#include "platform/errors.h"
#include "platform/host/common/png.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "tools/pictures/scenes.h"

namespace {

namespace fs = std::filesystem;
using namespace veld;

// Generate has DrawPicture paint each picture, then WritePicture cuts page 0 into bit planes with
// PlaneOf and writes one file per entry of kPlaneFiles. Preview goes through Ending instead of the
// drawing code, so it needs the files of an earlier Generate run in the same directory. Both stop
// at the first picture that fails. The process ends with 0 when done, 1 on failure and 2 on wrong
// usage.
constexpr const char* kUsage =
    "usage: veld-pictures GAME_DIR\n"
    "       veld-pictures --preview OUT_DIR GAME_DIR\n"
    "The first form reads the sprites from GAME_DIR/VELDRAKE.DAT and writes\n"
    "VELDPIC1..4.H/.B/.G/.R there; the second loads those files as the ending\n"
    "shows them and writes veldpic1..4.png into OUT_DIR.\n";

// Bit `plane` of every pixel of the page, eight pixels a byte, the leftmost
// in the top bit.
std::string PlaneOf(const Screen& screen, int page, int plane) {
  std::string bytes(Screen::kPlaneBytes, '\0');
  const uint8_t* pixels = screen.PageData(page);
  for (int k = 0; k < Screen::kPlaneBytes; ++k) {
    uint8_t d = 0;
    // The first pixel is shifted in first and so ends in bit 7. For plane 2, the colours 4 0 0 0 0
    // 0 0 4 give 0x81.
    for (int i = 0; i < 8; ++i) d = static_cast<uint8_t>(d << 1 | (pixels[k * 8 + i] >> plane & 1));
    bytes[static_cast<size_t>(k)] = static_cast<char>(d);
  }
  return bytes;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows here too, because writing to a stream that did not open leaves it in a
  // failed state.
  return static_cast<bool>(out);
}

bool WritePicture(const Screen& screen, int picture, const fs::path& dir) {
  for (const PlaneFileKind& kind : kPlaneFiles) {
    // Page 0 is read here while DrawPicture paints the active page, so the two must be the same
    // page.
    const std::string bytes = PlaneFileBytes(kind.segment, 0, PlaneOf(screen, 0, kind.plane));
    if (!WriteFile(dir / PlaneFileName(picture, kind.suffix), bytes)) return false;
  }
  return true;
}

int Generate(const fs::path& dir) {
  HeadlessHost host;
  Platform platform(host);
  platform.system.SetDirectory(dir);
  auto game = std::make_unique<Game>(platform);
  game->LoadSpriteFile();
  game->SetBasePalette();
  // SpriteSource holds references to the game's tables, not copies, so `game` must live until the
  // last picture is drawn.
  const pictures::SpriteSource sprites{game->SpriteTable, game->PaletteTable};
  for (int n = 1; n <= kPictures; ++n) {
    pictures::DrawPicture(n, platform.screen, sprites);
    if (!WritePicture(platform.screen, n, dir)) {
      std::fprintf(stderr, "veld-pictures: cannot write picture %d into %s\n", n, dir.c_str());
      return 1;
    }
  }
  return 0;
}

int Preview(const fs::path& out, const fs::path& dir) {
  HeadlessHost host;
  Platform platform(host);
  platform.system.SetDirectory(dir);
  Ending ending(platform);
  for (int n = 1; n <= kPictures; ++n) {
    ending.ShowPicture(n);
    const fs::path png = out / ("veldpic" + std::to_string(n) + ".png");
    if (!SaveScreenPng(platform.screen, png)) {
      std::fprintf(stderr, "veld-pictures: cannot write %s\n", png.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  try {
    // A lone --preview falls through to the usage text instead of being taken for a directory
    // name.
    if (argc == 2 && first != "--preview") return Generate(argv[1]);
    if (argc == 4 && first == "--preview") return Preview(argv[2], argv[3]);
  } catch (const FatalError& e) {
    std::fprintf(stderr, "veld-pictures: %s\n", Utf8(e.message).c_str());
    return 1;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
