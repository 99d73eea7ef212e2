#include "apps/programs.h"

#include "title/title.h"

namespace veld {

ProgramTable AllPrograms() {
  static const ProgramEntry kPrograms[] = {
      {"VELDOPEN", &MakeTitleProgram},
  };
  return kPrograms;
}

}  // namespace veld
