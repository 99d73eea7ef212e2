#include "data/music_file.h"

#include "platform/system.h"

namespace veld {
namespace {

constexpr size_t kUsedCharacters = kChunksPerTune * kChunkLength;  // 256

// Chunk j (1..64) of a line: its characters 4j-3..4j, blank-padded.
std::string ChunkOf(const std::string& line, int j) {
  size_t start = static_cast<size_t>(j - 1) * kChunkLength;
  std::string chunk = start < line.size() ? line.substr(start, kChunkLength) : std::string();
  chunk.resize(kChunkLength, ' ');
  return chunk;
}

void ReadTunes(System& system, MusicChunkTable& chunks) {
  for (int t = 1; t <= kTunes; ++t) {
    std::string line = system.ReadTextField(kMusicFileChannel);
    if (line.size() > kUsedCharacters) line.resize(kUsedCharacters);
    for (int j = 1; j <= kChunksPerTune; ++j) chunks[t][j] = ChunkOf(line, j);
  }
}

}  // namespace

void LoadMusicChunks(System& system, MusicChunkTable& chunks) {
  system.OpenSequentialFile(kMusicFileName, kMusicFileChannel, FileMode::Read);
  try {
    ReadTunes(system, chunks);
  } catch (...) {
    // A short file still leaves the channel closed behind the error.
    system.CloseFile(kMusicFileChannel);
    throw;
  }
  system.CloseFile(kMusicFileChannel);
}

}  // namespace veld
