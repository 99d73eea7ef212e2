// Keyboard, clock, random numbers, sequential files and program chaining.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace veld {

class Host;

enum class FileMode { Read, Write };

class System {
 public:
  static constexpr int kKeyBufferSize = 16;
  static constexpr int kChannels = 16;  // channel numbers 1..15
  static constexpr uint32_t kStartSeed = 327680;

  explicit System(Host* host);
  ~System();

  // Program-start state: no files open, empty key buffer, start seed.
  // Open write files are discarded, not committed.
  void Reset();

  // --- Keyboard ---------------------------------------------------------
  // Next key (one character; two bytes for a double-byte code) or "".
  // Careful: it pumps the host first (keys arrive, a due refresh is shown),
  // and when it finds no key twice with no time passed it waits one play
  // tick, so a loop that polls for a key never freezes virtual time.
  std::string ReadKey();
  // Host side: queue one key; `repeat` marks the keyboard's own repeat of a
  // held key. Returns false when the key is dropped (buffer full, or a key
  // held through IgnoreHeldKeys).
  bool PushKey(std::string key, bool repeat = false);
  size_t KeysWaiting() const { return keys_.size(); }
  // Sees every key handed to PushKey, whether the buffer takes it or not
  // (a demo records them); none by default.
  using KeyObserver = std::function<void(const std::string& key, bool repeat)>;
  void SetKeyObserver(KeyObserver observer) { key_observer_ = std::move(observer); }
  // Empties the buffer for a question: a key held down from before this call
  // gives no further input (its repeats are dropped) until it is released and
  // pressed again. A fresh press of any key is taken as usual.
  void IgnoreHeldKeys();

  // --- Clock and random numbers -----------------------------------------
  float ReadTimer();
  float Random();
  void Randomize(double x);
  uint32_t Seed() const { return seed_; }

  // --- Sequential files (in the game directory) --------------------------
  void SetDirectory(std::filesystem::path dir) { dir_ = std::move(dir); }
  const std::filesystem::path& Directory() const { return dir_; }
  void OpenSequentialFile(std::string_view name, int channel, FileMode mode);
  double ReadNumberField(int channel);
  std::string ReadTextField(int channel);
  // The next `count` bytes of a read channel, unchanged (the channel holds the
  // file's bytes as they are, so binary files read through it too). Fewer
  // left is the end-of-file error, with nothing consumed.
  std::string ReadBytes(int channel, size_t count);
  void WriteNumberLine(int channel, long value);
  // Closing a write channel replaces the file atomically with what was written.
  void CloseFile(int channel);
  void CloseAllFiles();  // commits every open write channel

  // --- Program chaining ---------------------------------------------------
  [[noreturn]] void RunProgram(std::string_view name);
  [[noreturn]] void EndProgram();

 private:
  struct Channel;
  // The open channel with that number and mode, else the argument error.
  Channel& OpenChannel(int channel, FileMode mode);
  std::unique_ptr<Channel>& Slot(int channel);
  // Writes what a write channel holds to its file; the error when it fails.
  std::error_code Commit(Channel& ch);

  Host* host_;
  std::deque<std::string> keys_;
  KeyObserver key_observer_;
  // Since the last IgnoreHeldKeys: the keys pressed afresh, whose repeats
  // count again.
  bool ignoring_held_ = false;
  std::set<std::string> pressed_since_;
  uint64_t last_empty_key_tick_ = UINT64_MAX;
  uint32_t seed_ = kStartSeed;
  std::filesystem::path dir_ = ".";
  std::array<std::unique_ptr<Channel>, kChannels> channels_;
};

// True for a plain 8.3 file name of the current directory ("VELDRAKE.CFG").
bool IsValidFileName(std::string_view name);

}  // namespace veld
