/*
 * Pairs each program's name with the function that makes it, in one static table built on first
 * use.
 */
#include "apps/programs.h"

#include "data/config.h"
#include "ending/ending.h"
#include "game/core/game.h"
#include "title/title.h"

namespace veld {

ProgramTable AllPrograms() {
  static const ProgramEntry kPrograms[] = {
      {kTitleProgram, &MakeTitleProgram},
      {kGameProgram, &MakeGameProgram},
      {kEndingProgram, &MakeEndingProgram},
  };
  return kPrograms;
}

}  // namespace veld
