// A demo file as the playback reads it: a demo or a DemoError naming a line
// of the file, whatever the bytes, and the same however the file's bytes
// arrive. A demo that was read is written again and must read back to the
// same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_rig.h"
#include "platform/demo/demo_reader.h"
#include "platform/demo/demo_writer.h"

namespace {

using namespace veld;

constexpr ProgramEntry kPrograms[] = {
    {"VELDOPEN", nullptr}, {"VELDRAKE", nullptr}, {"VELDFINI", nullptr}};

// The bytes a few at a time, so every word and line crosses a read.
class Pieces final : public DemoSource {
 public:
  explicit Pieces(std::string_view text) : text_(text) {}
  size_t Read(char* data, size_t size) override {
    const size_t n = std::min({size, text_.size(), 1 + text_.size() % 7});
    std::copy_n(text_.begin(), n, data);
    text_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view text_;
};

// The text the file reads to, or its error as "LINE: WHAT".
std::string ReadInPieces(std::string_view text) {
  try {
    Pieces source(text);
    DemoReader reader(source, kPrograms);
    Demo demo;
    demo.header = reader.Header();
    for (DemoEvent e; reader.Next(e);) demo.events.push_back(e);
    return FormatDemo(demo);
  } catch (const DemoError& e) {
    return std::to_string(e.line) + ": " + e.what;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Demo demo;
  try {
    demo = ReadDemo(text, kPrograms);
  } catch (const DemoError& e) {
    fuzz::Expect(e.line >= 1 && !e.what.empty(), "an error without a line or a reason");
    fuzz::Expect(ReadInPieces(text) == std::to_string(e.line) + ": " + e.what,
                 "the file read in pieces fails otherwise");
    return 0;
  }
  const std::string written = FormatDemo(demo);
  fuzz::Expect(ReadInPieces(text) == written, "the file read in pieces reads otherwise");
  try {
    fuzz::Expect(FormatDemo(ReadDemo(written, kPrograms)) == written,
                 "a demo written and read back changed");
  } catch (const DemoError&) {
    fuzz::Broken("a demo as written cannot be read back");
  }
  return 0;
}
