#include "apps/programs.h"

#include "ending/ending.h"
#include "game/core/game.h"
#include "title/title.h"

namespace veld {

ProgramTable AllPrograms() {
  static const ProgramEntry kPrograms[] = {
      {"VELDOPEN", &MakeTitleProgram},
      {"VELDRAKE", &MakeGameProgram},
      {"VELDFINI", &MakeEndingProgram},
  };
  return kPrograms;
}

}  // namespace veld
