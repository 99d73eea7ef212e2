#include "apps/programs.h"

#include "game/core/game.h"
#include "title/title.h"

namespace veld {

ProgramTable AllPrograms() {
  static const ProgramEntry kPrograms[] = {
      {"VELDOPEN", &MakeTitleProgram},
      {"VELDRAKE", &MakeGameProgram},
  };
  return kPrograms;
}

}  // namespace veld
