// A game directory of its own for one playback: the data files of the
// player's game directory and a VELDRAKE.CFG as the demo's header gives it,
// removed again afterwards, so a playback never touches the player's
// settings.
//
// It is $TMPDIR/veld-demo-XXXXXX. While it plays, its player holds a lock
// (flock) on a file inside; a playback killed before it could remove its
// folder leaves the lock free, and the next playback to start removes every
// such folder. A folder whose lock is held belongs to a live player and is
// left alone.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/demo/demo.h"

namespace veld {

// Writes VELDRAKE.CFG in `folder` with the settings the demo's run started
// from; false, with the cause in `error`, where it cannot.
bool WriteStartingSettings(const std::filesystem::path& folder, const DemoHeader& header,
                           std::string& error);

class ScratchGameDir {
 public:
  static std::unique_ptr<ScratchGameDir> Make(const std::filesystem::path& game_dir,
                                              const DemoHeader& header, std::string& error);
  ~ScratchGameDir();
  ScratchGameDir(const ScratchGameDir&) = delete;
  ScratchGameDir& operator=(const ScratchGameDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  ScratchGameDir(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}
  std::filesystem::path path_;
  int lock_;
};

}  // namespace veld
