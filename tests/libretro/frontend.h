// A small libretro frontend of our own: it loads the core with dlopen and
// drives it as RetroArch does (the environment calls the core makes, one
// retro_run a frame, input polled inside it, states through retro_serialize),
// keeping what the core handed over: the last picture, each frame's sound,
// the log.
#pragma once

#include <libretro.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veld::test {

class Frontend {
 public:
  // Opens the core and calls retro_init; the save folder is `save_dir`.
  Frontend(const std::filesystem::path& core, std::filesystem::path save_dir);
  // retro_deinit, then closes the core.
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  bool Load(const std::optional<std::filesystem::path>& content = std::nullopt);
  void Unload();
  void Reset();
  // One retro_run with the RetroPad buttons (a mask of RETRO_DEVICE_ID_JOYPAD_*)
  // held and the keyboard events given first.
  struct KeyEvent {
    bool down;
    unsigned keycode;
    uint32_t character;
  };
  void Frame(uint32_t buttons = 0, const std::vector<KeyEvent>& keys = {});
  void Frames(int n, uint32_t buttons = 0);

  // The picture shown now (a dupe shows the one before), 0x00RRGGBB words.
  const std::vector<uint32_t>& Picture() const { return picture_; }
  uint64_t PictureHash() const;
  size_t LastFrameSamples() const { return last_samples_; }
  int Dupes() const { return dupes_; }
  const std::string& Log() const { return log_; }
  const retro_system_av_info& AvInfo() const { return av_; }

  std::optional<std::string> Serialize();
  bool Unserialize(const std::string& state);

 private:
  static Frontend* current_;
  static bool Environment(unsigned cmd, void* data);
  static void Video(const void* data, unsigned width, unsigned height, size_t pitch);
  static size_t Audio(const int16_t* data, size_t frames);
  static void Poll() {}
  static int16_t State(unsigned port, unsigned device, unsigned index, unsigned id);
  static void LogLine(retro_log_level level, const char* format, ...);

  template <typename F>
  F Symbol(const char* name);

  void* library_ = nullptr;
  std::filesystem::path save_dir_;
  std::string save_dir_text_;
  std::string content_;
  bool loaded_ = false;
  retro_keyboard_event_t keyboard_ = nullptr;
  retro_system_av_info av_{};
  uint32_t buttons_ = 0;
  std::vector<uint32_t> picture_;
  size_t samples_ = 0, last_samples_ = 0;
  int dupes_ = 0;
  std::string log_;
};

}  // namespace veld::test
