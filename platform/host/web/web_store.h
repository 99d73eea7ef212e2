// VELDRAKE.CFG in the browser's persistent storage. The programs read and
// replace their file in the game directory as anywhere else; the store
// keeps a copy in the saved folder (the browser's storage, mounted), puts
// it back at start and takes a new copy whenever the programs have
// replaced their file. In a fresh browser the shipped file seeds the copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace veld {

class WebStore {
 public:
  // persist writes the saved folder through to the browser's storage.
  WebStore(std::filesystem::path game_file, std::filesystem::path saved_file,
           std::function<void()> persist);

  // At start: the saved copy replaces the shipped file, or the shipped file
  // becomes the saved copy. False when neither could be done.
  bool Restore();
  // Takes a copy when the game's file differs from the saved one. Cheap when
  // nothing has changed: it looks at the file's identity, not its bytes.
  // False when a changed file could not be saved.
  bool SaveIfChanged();

 private:
  struct Stamp {
    uint64_t inode = 0;
    uintmax_t size = 0;
    int64_t modified = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::optional<Stamp> StampOf(const std::filesystem::path& file) const;
  bool Save(const std::string& contents);

  std::filesystem::path game_file_;
  std::filesystem::path saved_file_;
  std::function<void()> persist_;
  std::optional<Stamp> seen_;  // the game's file as last looked at
  std::optional<std::string> saved_;
};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace veld
