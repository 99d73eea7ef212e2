/*
 * Queues a chunk as it stands, then parses the same text into the scratch entries to decide
 * whether an n0 rest must follow.
 */
#include "data/music_chunk.h"

#include "platform/music.h"

namespace veld {

void PlayMusicChunk(Music& music, std::string_view chunk, ParsedMusic& scratch) {
  music.PlayMusic(chunk);
  if (!HoldsNoteOrRest(chunk, scratch)) music.PlayMusic("n0");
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
