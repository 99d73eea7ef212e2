// Music text as PlayMusic gets it. Parsing gives queue entries or the
// argument error and leaves the music state in range; a text that parsed is
// then played on a headless machine for at most two virtual seconds.
// music_text.dict beside this file holds the commands, for -dict=.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_rig.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/music_text.h"
#include "platform/platform.h"

namespace {

using veld::fuzz::Expect;

constexpr double kPlaySeconds = 2;
const int kLowest = veld::NoteFrequency(0, 0);
const int kHighest = veld::NoteFrequency(6, 11);

void CheckState(const veld::MusicState& s) {
  Expect(s.tempo >= 32 && s.tempo <= 255, "tempo out of range");
  Expect(s.length >= 1 && s.length <= 64, "default length out of range");
  Expect(s.octave >= 0 && s.octave <= 6, "octave out of range");
}

// Counted entries are notes or rests; an uncounted one is the silent tail of
// the note before it. Nothing lasts no time at all.
void CheckEntries(const veld::ParsedMusic& entries) {
  bool after_note = false;
  for (const veld::QueueEntry& e : entries) {
    Expect(e.duration > 0, "an entry of no duration");
    if (e.counted) {
      Expect(e.frequency == 0 || (e.frequency >= kLowest && e.frequency <= kHighest),
             "a note of a frequency no octave has");
    } else {
      Expect(after_note && e.frequency == 0, "a silent tail that follows no note");
    }
    after_note = e.counted && e.frequency != 0;
  }
}

bool Parses(std::string_view text) {
  veld::MusicState state;
  veld::ParsedMusic entries;
  try {
    veld::ParseMusicText(text, state, entries);
  } catch (const veld::FatalError& e) {
    Expect(e.code == 5, "music text failed with an error other than the argument error");
    CheckState(state);
    return false;
  }
  CheckState(state);
  CheckEntries(entries);
  return true;
}

void Play(std::string_view text) {
  veld::HeadlessHost host;
  veld::Platform platform(host);
  host.SetTimeLimit(kPlaySeconds);
  try {
    platform.music.PlayMusic(text);
  } catch (const veld::HostStop&) {}
  veld::Music& music = platform.music;
  Expect(music.QueueLength() <= veld::Music::kQueueSize, "the queue overfilled");
  Expect(music.CountedWaiting() >= 0 && music.CountedWaiting() <= music.QueueLength(),
         "the count of waiting notes disagrees with the queue");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (Parses(text)) Play(text);
  return 0;
}
