#include "platform/host/web/web_store.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/file_replace.h"

namespace veld {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return contents.str();
}

WebStore::WebStore(std::filesystem::path game_file, std::filesystem::path saved_file,
                   std::function<void()> persist)
    : game_file_(std::move(game_file)),
      saved_file_(std::move(saved_file)),
      persist_(std::move(persist)) {}

// A replaced file is a new inode; a rewritten one has a new time or size.
std::optional<WebStore::Stamp> WebStore::StampOf(const std::filesystem::path& file) const {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return std::nullopt;
  int64_t modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return Stamp{static_cast<uint64_t>(st.st_ino), static_cast<uintmax_t>(st.st_size), modified};
}

bool WebStore::Restore() {
  if (std::optional<std::string> saved = ReadWholeFile(saved_file_)) {
    saved_ = saved;
    bool restored = ReplaceFile(game_file_, *saved);
    seen_ = StampOf(game_file_);
    return restored;
  }
  seen_ = StampOf(game_file_);
  std::optional<std::string> shipped = ReadWholeFile(game_file_);
  return shipped && Save(*shipped);
}

bool WebStore::SaveIfChanged() {
  std::optional<Stamp> now = StampOf(game_file_);
  if (!now || now == seen_) return true;
  seen_ = now;
  std::optional<std::string> contents = ReadWholeFile(game_file_);
  if (!contents || contents == saved_) return true;
  return Save(*contents);
}

// Replaced in one step, then written through, so the storage holds either
// the old file or the new one.
bool WebStore::Save(const std::string& contents) {
  if (!ReplaceFile(saved_file_, contents)) return false;
  saved_ = contents;
  if (persist_) persist_();
  return true;
}

}  // namespace veld
