// A plane file as the ending loads it (as VELDPIC1.H, beside header-only
// files for the other three planes): its bits land in the plane and bytes
// its header names and nowhere else, or the load stops with the end-of-file
// or argument error, the channel closed and the page untouched. Only the
// fuzzed file is written for each input, into one platform kept throughout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ending/ending.h"
#include "ending/pictures.h"
#include "fuzz_rig.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"

namespace {

using namespace veld;

// Colour index i % 16 at pixel i, so every bit of every pixel is known:
// each plane byte covers eight pixels, so bytes alternate between two values.
std::string PatternPlane(int plane) {
  std::string bytes(Screen::kPlaneBytes, '\0');
  for (size_t k = 0; k < bytes.size(); ++k)
    for (int i = 0; i < 8; ++i)
      if ((k * 8 + i) % 16 & (1 << plane)) bytes[k] = static_cast<char>(bytes[k] | 0x80 >> i);
  return bytes;
}

// One platform and ending program for every input, made on the first: its
// page holds the pattern, and the header-only files of the other three
// planes are in the game directory.
struct Rig {
  HeadlessHost host;
  Platform platform{host};
  Ending ending{platform};
  std::array<std::string, 4> pattern = {PatternPlane(0), PatternPlane(1), PatternPlane(2),
                                        PatternPlane(3)};
  std::vector<uint8_t> page;

  Rig() {
    for (const PlaneFileKind& kind : kPlaneFiles) {
      if (kind.plane == 3) continue;
      const std::string bytes = PlaneFileBytes(kind.segment, 0, "");
      fuzz::PutGameFile(PlaneFileName(1, kind.suffix),
                        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    platform.system.SetDirectory(fuzz::GameDir());
    for (int plane = 0; plane < 4; ++plane)
      platform.screen.WritePlaneBytes(plane, 0, pattern[plane]);
    page.assign(Shown(), Shown() + Screen::kPageSize);
  }
  const uint8_t* Shown() const { return platform.screen.PageData(0); }
  // Puts the pattern back where a loaded file wrote.
  void Restore(int plane, size_t offset, size_t length) {
    platform.screen.WritePlaneBytes(plane, static_cast<int>(offset),
                                    std::string_view(pattern[plane]).substr(offset, length));
  }
};

Rig& TheRig() {
  static Rig* rig = new Rig;  // outlives every input; never torn down
  return *rig;
}

bool OnlyPlaneWithin(const uint8_t* before, const uint8_t* after, int plane, size_t from,
                     size_t to) {
  const size_t end = Screen::kPageSize;
  if (std::memcmp(before, after, from) != 0) return false;
  if (std::memcmp(before + to, after + to, end - to) != 0) return false;
  for (size_t i = from; i < to; ++i)
    if ((before[i] ^ after[i]) & ~(1 << plane)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Rig& rig = TheRig();
  fuzz::PutGameFile(PlaneFileName(1, 'H'), data, size);
  try {
    rig.ending.ShowPicture(1);
  } catch (const FatalError& e) {
    fuzz::Expect(e.code == 62 || e.code == 5, "a plane file failed with an unexpected error");
    fuzz::Expect(std::memcmp(rig.page.data(), rig.Shown(), rig.page.size()) == 0,
                 "a failed plane file changed the page");
    // Opening the channel again fails with ERR=5 if the loader left it open.
    rig.platform.system.OpenSequentialFile(PlaneFileName(1, 'H'), kPlaneFileChannel,
                                           FileMode::Read);
    rig.platform.system.CloseFile(kPlaneFileChannel);
    return 0;
  }
  fuzz::Expect(size >= kPlaneHeaderSize, "a file shorter than its header loaded");
  const PlaneHeader h = ParsePlaneHeader({reinterpret_cast<const char*>(data), size});
  const std::optional<int> plane = PlaneOfSegment(h.segment);
  fuzz::Expect(plane.has_value(), "a file naming no plane loaded");
  fuzz::Expect(size >= kPlaneHeaderSize + size_t{h.length},
               "a file loaded more data than it holds");
  fuzz::Expect(OnlyPlaneWithin(rig.page.data(), rig.Shown(), *plane, size_t{h.offset} * 8,
                               (size_t{h.offset} + h.length) * 8),
               "a plane file changed bits outside its plane and bytes");
  rig.Restore(*plane, h.offset, h.length);
  return 0;
}
