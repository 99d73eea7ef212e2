// What the machine model needs from the outside world. A host feeds the model
// (keys, the play tick, the time of day) and presents it (the visible page
// through the palette with the text layer over it). Programs never see a host.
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
