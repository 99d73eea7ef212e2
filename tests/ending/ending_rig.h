// A fresh ending program on a headless machine whose game directory holds
// the built music and picture files and a configuration with launch flag 1.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ending/ending.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace veld::test {

inline constexpr char kHandOverConfig[] = "1\r\n0\r\n6\r\n1\r\n";

class EndingRig {
 public:
  explicit EndingRig(int32_t clock_centis = 0) : host(clock_centis), platform(host) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM")
        fs::copy_file(e.path(), dir / name);
    }
    dir.Put("VELDRAKE.CFG", kHandOverConfig);
    platform.system.SetDirectory(dir.Path());
    ending = std::make_unique<Ending>(platform);
  }

  TempDir dir{"ending"};
  HeadlessHost host;
  Platform platform;
  std::unique_ptr<Ending> ending;
};

}  // namespace veld::test
