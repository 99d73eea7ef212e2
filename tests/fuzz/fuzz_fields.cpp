// Number and text fields read from a file, in any mix. The first input byte
// is the plan: bit i (of read i, cycling through the byte) chooses a text
// field (1) or a number field (0); the other bytes are the file. Reading goes
// on until the end-of-file error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_rig.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/system.h"

namespace {

constexpr char kFileName[] = "FIELDS.TXT";
constexpr int kChannel = 3;

bool HoldsLineEnd(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// One read; false at the end of the file.
bool ReadOne(veld::System& system, bool text) {
  try {
    if (text) {
      veld::fuzz::Expect(!HoldsLineEnd(system.ReadTextField(kChannel)),
                         "a text field holds a line end");
    } else {
      veld::fuzz::Expect(!std::isnan(system.ReadNumberField(kChannel)), "a number field is NaN");
    }
  } catch (const veld::FatalError& e) {
    veld::fuzz::Expect(e.code == 62, "a field read failed with an error other than end of file");
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veld;
  if (size == 0) return 0;
  uint8_t plan = data[0];
  size_t file_size = size - 1;
  fuzz::PutGameFile(kFileName, data + 1, file_size);
  HeadlessHost host;
  System system(&host);
  system.SetDirectory(fuzz::GameDir());
  system.OpenSequentialFile(kFileName, kChannel, FileMode::Read);
  // Every field takes at least one byte, so more reads than bytes means a
  // reader that stands still and would loop forever.
  size_t reads = 0;
  while (ReadOne(system, (plan >> (reads % 8)) & 1)) {
    fuzz::Expect(++reads <= file_size, "a field read consumed nothing");
  }
  fuzz::Expect(!ReadOne(system, false) && !ReadOne(system, true),
               "a read after the end of the file found a field");
  system.CloseFile(kChannel);
  return 0;
}
