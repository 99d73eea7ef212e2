// What the machine model needs from the outside world. A host feeds the model
// (keys, the play tick, the time of day) and presents it (the visible page
// through the palette with the text layer over it). Programs never see a host.
//
// Start here to add a host. The headless host (platform/host/headless.*) is
// the smallest complete one and the template; the window host (sdl*), the
// browser host (web/) and the libretro core (libretro/, virtual time handed
// on a frame at a time) are the real ones. A host's duties:
//
// * The play tick. Call Music::Tick 600 times a second of the host's clock,
//   never from "now plus a delay": count ticks in the samples the audio
//   device asks for (TickedVoice, platform/host/common/ticked_voice.h, renders the
//   voice tick by tick and calls the host's tick), or, without sound, by
//   absolute deadlines from a start, caught up tick by tick. Music::Tick may
//   run on another thread than the programs; PlayTicks reports the count.
//   To record demos exactly, a host lets ticks reach the machine only inside
//   Pump and WaitTick (docs/demo-format.md; the window host defers them).
// * The display refresh, 60 times a second (RefreshSchedule,
//   platform/host/common/refresh_schedule.h): present the screen (ComposeRgba in
//   platform/compose.h gives the picture; PictureState says when it has not
//   changed and need not be composed), then call Screen::MarkShown. A program
//   that flips twice before a refresh waits in the flip wait that the
//   Platform hangs on Screen::SetFlipWait: it runs WaitEvents until
//   Screen::FlipUnshown is false, so the host's MarkShown is what ends it.
// * Keys. Turn the device's key presses into the machine's key texts
//   (MachineKey and MachineCharacter, platform/host/common/key_map.h) and hand them
//   to System::PushKey on the programs' thread, inside Pump. Mark a held
//   key's repeat as a repeat: the programs' questions ignore held keys.
// * The time of day, in hundredths since midnight (LocalTimeOfDayCentis,
//   platform/host/common/time_of_day.h, for a real clock).
// * Waiting. Pump never blocks; WaitTick sleeps until the next play tick or
//   host event (a key, a refresh that is due) and must come back soon, so a
//   program that waits costs nothing and misses nothing.
// * Stopping. A closed window or page throws HostStop from Pump or WaitTick;
//   the shell ends the run. After the run, the host shows the last screen and
//   leaves the text layer's lines (platform/host/common/text_output.h) to the user.
// * Suspending. A host that cannot be seen may stop its ticks and refreshes:
//   the programs then stand still and lose nothing.
#pragma once

#include <cstdint>

namespace veld {

class Platform;

class Host {
 public:
  virtual ~Host() = default;

  // Called once by the Platform that the host serves.
  virtual void Attach(Platform& platform) = 0;

  // Handles pending host events (keys into the keyboard buffer, window events,
  // a display refresh that is due). Never blocks. May throw HostStop.
  virtual void Pump() = 0;

  // Pump, then sleep until the next play tick or host event. In virtual time
  // this advances the clock by one play tick. May throw HostStop.
  virtual void WaitTick() = 0;

  // Play ticks (1/600 s) since the host started; never decreases.
  virtual uint64_t PlayTicks() const = 0;

  // Time of day in hundredths of a second since midnight.
  virtual int32_t TimeOfDayCentis() = 0;
};

}  // namespace veld
