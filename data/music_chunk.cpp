/*
 * Queues one chunk of a tune, then parses it separately to decide whether a filler rest must
 * follow.
 */
#include "data/music_chunk.h"

#include "data/music_file.h"
#include "platform/errors.h"
#include "platform/music.h"
#include "platform/sjis.h"

namespace veld {

void PlayMusicChunk(Music& music, std::string_view chunk, ParsedMusic& scratch) {
  try {
    music.PlayMusic(chunk);
    if (!HoldsNoteOrRest(chunk, scratch)) music.PlayMusic("n0");
  } catch (FatalError& e) {
    // The chunk comes from the music file, which is at fault.
    e.file = kMusicFileName;
    e.cause = "the music text \"" + Utf8(chunk) + "\" is not valid";
    // A bare throw passes on the same object, so the file and cause set through the reference
    // reach the caller.
    throw;
  }
}

bool HoldsNoteOrRest(std::string_view chunk, ParsedMusic& scratch) {
  MusicState state;
  ParseMusicText(chunk, state, scratch);
  for (const QueueEntry& e : scratch) {
    if (e.counted) return true;
  }
  return false;
}

}  // namespace veld
