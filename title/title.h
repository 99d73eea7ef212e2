// VELDOPEN, the title program: three spinning panels under the title texts;
// "E" says farewell, SPACE hands over to the game.
#pragma once

#include <memory>

#include "platform/program.h"

namespace veld {

std::unique_ptr<Program> MakeTitleProgram(Platform& platform);

}  // namespace veld
