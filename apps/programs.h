// The table of the three programs, by the names RunProgram uses.
#pragma once

#include "platform/program.h"

namespace veld {

ProgramTable AllPrograms();

}  // namespace veld
