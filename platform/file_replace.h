// Replacing a file as one step: the new contents go to a temporary file in the
// same folder, which is flushed to disk and renamed over the old file, so a
// crash or a full disk never leaves a truncated file behind.
//
// Writers of one file may work side by side, also from another PID namespace
// (a sandbox sharing the folder), where a process number tells nothing: each
// writer holds an advisory lock (flock) on its temporary file until the file
// is renamed, and the clean-up of temporary files that crashed writers left
// removes only the ones nobody holds.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace veld {

// Returns false when the file could not be replaced, with the first error in
// `error`; the old file is then untouched and the temporary file removed (or,
// should that fail too, left unlocked for the next write's clean-up).
// Temporary files that crashed writers left beside the target are removed;
// once the new file is in place nothing that clean-up meets is a failure.
bool ReplaceFile(const std::filesystem::path& target, std::string_view contents,
                 std::error_code& error);

// The same with the first error in errno.
bool ReplaceFile(const std::filesystem::path& target, std::string_view contents);

// The parts of a replace, for a writer that makes its file piece by piece
// (platform/output_file.h).
struct TemporaryFile {
  std::filesystem::path name;
  int fd = -1;
};
// Creates and locks a temporary file beside `target`; 0, or the error.
int CreateTemporary(const std::filesystem::path& target, TemporaryFile& temporary);
// The new file takes the old one's permissions, where it has any.
void CopyMode(const std::filesystem::path& target, int fd);
// After the rename: makes it durable, then removes the temporary files that
// crashed writers left (only those nobody holds). Neither can fail the write.
void FinishReplace(const std::filesystem::path& target);

}  // namespace veld
