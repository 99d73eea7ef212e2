/*
 * Attaches the machine to adapter and host alike; only Refresh marks the screen shown.
 */
#include "platform/host/headless/headless_playback.h"

#include "platform/platform.h"

namespace veld {

void HeadlessPlayback::Attach(Platform& platform) {
  platform_ = &platform;
  host_.Attach(platform);
}

void HeadlessPlayback::Refresh() { platform_->screen.MarkShown(); }

}  // namespace veld
