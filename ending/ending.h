// VELDFINI, the ending program: the four tunes drive a slide show of four
// pictures and captions, then a congratulation and a farewell.
#pragma once

#include <memory>

#include "platform/program.h"

namespace veld {

std::unique_ptr<Program> MakeEndingProgram(Platform& platform);

}  // namespace veld
