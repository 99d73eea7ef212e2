// VELDRAKE.BGM as the game and the ending load it: four tunes of 64 chunks of
// exactly four bytes, or the machine's fatal error with the file closed again.
#include <cstddef>
#include <cstdint>

#include "data/music_file.h"
#include "fuzz_rig.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veld;
  fuzz::PutGameFile(kMusicFileName, data, size);
  HeadlessHost host;
  System system(&host);
  system.SetDirectory(fuzz::GameDir());
  MusicChunkTable chunks;
  try {
    LoadMusicChunks(system, chunks);
  } catch (const FatalError& e) {
    fuzz::Expect(e.code == 62, "the music file failed with an error other than end of file");
    // Opening the channel again fails with ERR=5 if the loader left it open.
    system.OpenSequentialFile(kMusicFileName, kMusicFileChannel, FileMode::Read);
    return 0;
  }
  for (int t = 1; t <= kTunes; ++t)
    for (int j = 1; j <= kChunksPerTune; ++j)
      fuzz::Expect(chunks[t][j].size() == kChunkLength, "a chunk is not four bytes long");
  return 0;
}
