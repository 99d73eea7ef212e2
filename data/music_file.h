// VELDRAKE.BGM: four tunes of music text, each cut into 64 chunks of four
// characters, and the table of which tune each floor plays.
#pragma once

#include <array>
#include <string>

namespace veld {

class System;

inline constexpr char kMusicFileName[] = "VELDRAKE.BGM";
inline constexpr int kMusicFileChannel = 1;
inline constexpr int kTunes = 4;
inline constexpr int kChunksPerTune = 64;
inline constexpr int kChunkLength = 4;

// MusicChunks[tune 1..4][chunk 1..64], index 0 unused; each exactly 4 bytes.
using MusicChunkTable = std::array<std::array<std::string, kChunksPerTune + 1>, kTunes + 1>;

// Reads the first four text fields and cuts each into chunks (characters
// beyond 256 ignored, short lines padded with blanks).
void LoadMusicChunks(System& system, MusicChunkTable& chunks);

// TuneOfFloor[floor 1..7], index 0 unused.
inline constexpr std::array<int, 8> kTuneOfFloor = {0, 1, 1, 2, 2, 3, 3, 4};

}  // namespace veld
