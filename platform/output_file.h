// A file written all or nothing while it is made: the bytes go to a temporary
// file beside the target, made and locked as ReplaceFile makes its own (a
// name no 8.3 file can take), and Commit flushes it to disk and renames it
// over the target. Until then the target is untouched; a failure, or an
// OutputFile dropped without Commit, removes the temporary file. Memory stays
// the size of one buffer however much is written.
//
// A target that exists and is no regular file (a device such as /dev/null,
// a pipe) is written in place: there is nothing to rename over it. A
// symbolic link's file is replaced, not the link.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with Error() when no file can be made there.
  bool Open(const std::filesystem::path& target);
  // Buffered; the first failure is kept for Commit to report.
  void Write(std::string_view bytes);
  // The file is in place under its name; false with Error() otherwise, and
  // then the target is as it was.
  bool Commit();
  // Why the file could not be written (strerror's text).
  const std::string& Error() const { return error_; }

 private:
  bool Flush();
  bool Fail(int error);
  void Abandon();

  int fd_ = -1;
  bool in_place_ = false;  // writing the target itself
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::vector<char> buffer_;
  std::string error_;
};

// Writes `bytes` as one OutputFile; false with the reason in `error`.
bool WriteOutputFile(const std::filesystem::path& target, std::string_view bytes,
                     std::string& error);

}  // namespace veld
