// The checksum a demo keeps of what the display shows: the visible page, the
// palette it is shown through and the text layer over it.
#pragma once

#include <cstdint>

namespace veld {

class Screen;

uint64_t ScreenSum(const Screen& screen);

}  // namespace veld
