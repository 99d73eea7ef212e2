// A replay's checkpoint as tests/replays/*.expected hold it, the same for
// the native replay test and the browser's replay module: a header line with
// the time and a hash of the shown picture, then the 25 text rows.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/common/text_output.h"
#include "platform/screen.h"

namespace veld::test {

// FNV-1a over the composed picture's 0xAARRGGBB words, byte by byte from the
// lowest.
inline uint64_t PictureHash(const std::vector<uint32_t>& argb) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : argb)
    for (int b = 0; b < 4; ++b) h = (h ^ ((p >> (8 * b)) & 0xFF)) * 1099511628211ull;
  return h;
}

inline std::string Checkpoint(double t, const Screen& screen, uint64_t picture_hash) {
  std::ostringstream out;
  out << "check " << t << " screen " << std::hex << picture_hash << "\n";
  for (std::string row : TextLayerLines(screen)) {
    row.erase(row.find_last_not_of(' ') + 1);  // editors may strip trailing blanks
    out << "|" << (row.empty() ? "" : " " + row) << "\n";
  }
  return out.str();
}

}  // namespace veld::test
