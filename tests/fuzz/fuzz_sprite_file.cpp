// VELDRAKE.DAT as the game loads it at start-up: 135 images of colours
// 0..15, or the machine's fatal error.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_rig.h"
#include "game/core/game.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"

namespace {

// The cells are signed, so both bounds count: a cell of -1 fails just as one of 16 does.
bool AllColours(const veld::SpriteImage& image) {
  for (const auto& column : image)
    for (int16_t colour : column)
      if (colour < 0 || colour > 15) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veld;
  fuzz::PutGameFile(kSpriteFileName, data, size);
  HeadlessHost host;
  Platform platform(host);
  platform.system.SetDirectory(fuzz::GameDir());
  auto game = std::make_unique<Game>(platform);
  try {
    game->LoadSpriteFile();
  } catch (const FatalError& e) {
    // Running out of data is an accepted outcome. The return skips the cell check, so nothing is
    // asked of SpriteTable after a failed load.
    fuzz::Expect(e.code == 62, "the sprite file failed with an error other than end of file");
    return 0;
  }
  // Images are numbered from 1, so the loop includes kSprites itself and leaves entry 0 unchecked.
  for (int n = 1; n <= kSprites; ++n)
    fuzz::Expect(AllColours(game->SpriteTable[n]), "a sprite cell outside colours 0..15");
  return 0;
}
