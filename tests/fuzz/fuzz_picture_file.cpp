// A plane file as the ending loads it (as VELDPIC1.H, beside header-only
// files for the other three planes): its bits land in the plane and bytes
// its header names and nowhere else, or the load stops with the end-of-file
// or argument error, the channel closed and the page untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ending/ending.h"
#include "ending/pictures.h"
#include "fuzz_rig.h"
#include "platform/errors.h"
#include "platform/host/headless.h"
#include "platform/platform.h"

namespace {

using namespace veld;

void PutEmptyPlanes() {
  static const bool done = [] {
    for (const PlaneFileKind& kind : kPlaneFiles) {
      if (kind.plane == 3) continue;
      const std::string bytes = PlaneFileBytes(kind.segment, 0, "");
      fuzz::PutGameFile(PlaneFileName(1, kind.suffix), reinterpret_cast<const uint8_t*>(bytes.data()),
                        bytes.size());
    }
    return true;
  }();
  (void)done;
}

// Colour index i % 16 at pixel i, so every bit of every pixel is known:
// column x in colour x % 16, one box per column.
void FillPattern(Screen& screen) {
  for (int x = 0; x < Screen::kWidth; ++x)
    screen.FillBox(At(static_cast<float>(x), 0), At(static_cast<float>(x), Screen::kHeight - 1),
                   x % 16);
}

bool OnlyPlaneWithin(const uint8_t* before, const uint8_t* after, int plane, size_t from,
                     size_t to) {
  for (size_t i = 0; i < static_cast<size_t>(Screen::kPageSize); ++i) {
    const uint8_t changed = before[i] ^ after[i];
    if (changed & ~(1 << plane)) return false;
    if (changed && (i < from || i >= to)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PutEmptyPlanes();
  fuzz::PutGameFile(PlaneFileName(1, 'H'), data, size);
  HeadlessHost host;
  auto platform = std::make_unique<Platform>(host);
  platform->system.SetDirectory(fuzz::GameDir());
  FillPattern(platform->screen);
  const std::vector<uint8_t> before(platform->screen.PageData(0),
                                    platform->screen.PageData(0) + Screen::kPageSize);
  auto ending = std::make_unique<Ending>(*platform);
  try {
    ending->ShowPicture(1);
  } catch (const FatalError& e) {
    fuzz::Expect(e.code == 62 || e.code == 5, "a plane file failed with an unexpected error");
    fuzz::Expect(std::memcmp(before.data(), platform->screen.PageData(0), before.size()) == 0,
                 "a failed plane file changed the page");
    // Opening the channel again fails with ERR=5 if the loader left it open.
    platform->system.OpenSequentialFile(PlaneFileName(1, 'H'), kPlaneFileChannel, FileMode::Read);
    return 0;
  }
  fuzz::Expect(size >= kPlaneHeaderSize, "a file shorter than its header loaded");
  const PlaneHeader h = ParsePlaneHeader({reinterpret_cast<const char*>(data), size});
  const std::optional<int> plane = PlaneOfSegment(h.segment);
  fuzz::Expect(plane.has_value(), "a file naming no plane loaded");
  fuzz::Expect(size >= kPlaneHeaderSize + size_t{h.length}, "a file loaded more data than it holds");
  fuzz::Expect(OnlyPlaneWithin(before.data(), platform->screen.PageData(0), *plane,
                               size_t{h.offset} * 8, (size_t{h.offset} + h.length) * 8),
               "a plane file changed bits outside its plane and bytes");
  return 0;
}
