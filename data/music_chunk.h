// One chunk of a tune queued by a music-queue handler, the game's or the
// ending's. The handler's next run is triggered only by a note or rest the
// chunk queues, so a chunk without one is followed by a rest of the default
// length: the chain of handler runs, and whatever it paces, never stops.
#pragma once

#include <string_view>

#include "platform/music_text.h"

namespace veld {

class Music;

// The scratch entries are the caller's, kept so no chunk allocates.
void PlayMusicChunk(Music& music, std::string_view chunk, ParsedMusic& scratch);

// Whether the chunk queues a note or rest (its counted entries do not depend
// on the music state, so any state will do).
bool HoldsNoteOrRest(std::string_view chunk, ParsedMusic& scratch);

}  // namespace veld
