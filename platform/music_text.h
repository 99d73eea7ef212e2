// The music text language: notes, rests, lengths, octaves, tempo,
// articulation and foreground/background mode, parsed into queue entries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace veld {

enum class Articulation { Normal, Legato, Staccato };

// Kept between PlayMusic calls.
struct MusicState {
  int tempo = 120;  // 32..255
  int length = 4;   // 1..64
  int octave = 4;   // 0..6
  Articulation articulation = Articulation::Normal;
  bool foreground = true;
};

struct QueueEntry {
  bool counted = false;   // starts a note, rest or tone
  uint32_t duration = 0;  // play ticks of 1/600 s
  int frequency = 0;      // Hz; below 38 is silence
  bool operator==(const QueueEntry&) const = default;
};

// Entries of one parsed text. The caller keeps one and reuses it, so its
// storage is allocated once and not per chunk.
using ParsedMusic = std::vector<QueueEntry>;

// Parses the whole text, updating state and writing entries into out.
// Throws FatalError ERR=5 on a value out of range or an unknown command;
// state is then left as far as the text was read. out is cleared first.
void ParseMusicText(std::string_view text, MusicState& state, ParsedMusic& out);

// Frequency in Hz of pitch 0..11 (0 = C) in octave 0..6.
int NoteFrequency(int octave, int pitch);

// Note ticks (1/400 s) to play ticks (1/600 s).
constexpr uint32_t PlayTicksOf(uint32_t note_ticks) { return note_ticks + note_ticks / 2; }

}  // namespace veld
