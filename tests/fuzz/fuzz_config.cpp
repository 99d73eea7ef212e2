// VELDRAKE.CFG as every program reads it: four settings or the machine's
// fatal error, whatever the file holds. Settings that were read are written
// back and must read again unchanged.
#include <cstddef>
#include <cstdint>

#include "data/config.h"
#include "fuzz_rig.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veld;
  fuzz::PutGameFile(kConfigFileName, data, size);
  HeadlessHost host;
  System system(&host);
  system.SetDirectory(fuzz::GameDir());
  Config config;
  try {
    config = ReadConfig(system);
  } catch (const FatalError& e) {
    fuzz::Expect(e.code == 62 || e.code == 5, "config read failed with an unexpected error");
    return 0;
  }
  WriteConfig(system, config);
  fuzz::Expect(ReadConfig(system) == config, "settings changed when written and read back");
  return 0;
}
