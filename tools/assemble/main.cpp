// veld-assemble: builds the game's data files from the readable sources in
// assets/.
//   veld-assemble sprites OUT.DAT SOURCE...   (9 x 16 character pictures)
//   veld-assemble tunes OUT.BGM SOURCE...     (music text, one tune per file)
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assemble/assemble.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: veld-assemble sprites|tunes OUT SOURCE...\n");
    return 2;
  }
  std::string kind = argv[1];
  std::vector<std::string> sources(argv + 3, argv + argc);
  if (kind == "sprites") return veld::AssembleSprites(argv[2], sources);
  if (kind == "tunes") return veld::AssembleTunes(argv[2], sources);
  std::fprintf(stderr, "veld-assemble: unknown kind %s\n", argv[1]);
  return 2;
}
