// VELDRAKE.DAT (sprite_file.h): one image per line, 144 hexadecimal digits,
// top row first.
#include "game/core/arith.h"
#include "game/core/game.h"
#include "platform/platform.h"

namespace veld {
namespace {

// Anything that is not a hexadecimal digit is transparent.
int16_t SpriteDigit(char c) {
  if (c >= '0' && c <= '9') return I16(c - '0');
  if (c >= 'A' && c <= 'F') return I16(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return I16(c - 'a' + 10);
  return 0;
}

}  // namespace

// A missing file or one of fewer lines than images is the machine's file
// error.
void Game::LoadSpriteFile() {
  System& system = platform.system;
  system.OpenSequentialFile(kSpriteFileName, kSpriteFileChannel, FileMode::Read);
  for (int image = 1; image <= kSprites; ++image)
    DecodeSpriteLine(image, system.ReadTextField(kSpriteFileChannel));
  system.CloseFile(kSpriteFileChannel);
}

// Positions past the end of a short line are transparent; digits past 144
// are ignored.
void Game::DecodeSpriteLine(int image, std::string_view line) {
  SpriteImage& sprite = SpriteTable[image];
  size_t p = 0;
  for (int row = kSpriteRows - 1; row >= 0; --row) {
    for (int column = 0; column < kSpriteColumns; ++column, ++p)
      sprite[column][row] = p < line.size() ? SpriteDigit(line[p]) : int16_t{0};
  }
}

}  // namespace veld
