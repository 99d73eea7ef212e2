// The machine as the programs see it: one object holding the screen, system
// and music services, bound to a host. A program gets a Platform& and calls
// nothing else.
#pragma once

#include "platform/host.h"
#include "platform/language.h"
#include "platform/music.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace veld {

class Platform {
 public:
  explicit Platform(Host& host);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Program-start state of every service (the shell calls it before each
  // program starts). The language stays.
  void Reset();

  // Runs a pending music-queue handler, then returns at once.
  void PollEvents();
  // PollEvents, then sleeps until the next play tick or host event.
  void WaitEvents();

  Host& host;
  Screen screen;
  System system;
  Music music;
  // Set by the host before the first program; every program of the run
  // shows its texts in it.
  Language language = kOriginalLanguage;
};

}  // namespace veld
