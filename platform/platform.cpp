#include "platform/platform.h"

namespace veld {

Platform::Platform(Host& h) : host(h), system(&h), music(&h) {
  // A second flip waits for the first to be shown; the program's events run
  // meanwhile so the music keeps flowing.
  screen.SetFlipWait([this] {
    while (screen.FlipUnshown()) WaitEvents();
  });
  host.Attach(*this);
}

void Platform::Reset() {
  screen.Reset();
  system.Reset();
  music.Reset();
}

void Platform::PollEvents() {
  host.Pump();
  music.Poll();
}

void Platform::WaitEvents() {
  PollEvents();
  host.WaitTick();
}

}  // namespace veld
