// A demo file as the playback reads it: a demo or a DemoError naming a line
// of the file, whatever the bytes. A demo that was read is written again and
// must read back to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_rig.h"
#include "platform/demo/demo_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veld;
  static constexpr ProgramEntry kPrograms[] = {
      {"VELDOPEN", nullptr}, {"VELDRAKE", nullptr}, {"VELDFINI", nullptr}};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Demo demo;
  try {
    demo = ReadDemo(text, kPrograms);
  } catch (const DemoError& e) {
    fuzz::Expect(e.line >= 1 && !e.what.empty(), "an error without a line or a reason");
    return 0;
  }
  const std::string written = FormatDemo(demo);
  try {
    fuzz::Expect(FormatDemo(ReadDemo(written, kPrograms)) == written,
                 "a demo written and read back changed");
  } catch (const DemoError&) {
    fuzz::Broken("a demo as written cannot be read back");
  }
  return 0;
}
