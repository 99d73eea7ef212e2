/*
 * Loads a libretro core as a shared library and plays the host's part for it. The constructor
 * opens the library and registers the static callbacks, then each Frame runs the core once while
 * those callbacks feed it buttons and gather picture, sound and log. The callbacks carry no user
 * pointer, so they find their object through one static pointer, which allows one live Frontend at
 * a time. Content is loaded after construction and before frames or states.
 */
#include "tests/libretro/frontend.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace veld::test {

Frontend* Frontend::current_ = nullptr;

// Looks the name up on each call and casts without a check, so F must match the core's real
// signature.
template <typename F>
F Frontend::Symbol(const char* name) {
  void* symbol = dlsym(library_, name);
  if (!symbol) throw std::runtime_error(std::string("the core has no ") + name);
  return reinterpret_cast<F>(symbol);
}

Frontend::Frontend(const std::filesystem::path& core, std::filesystem::path save_dir)
    : save_dir_(std::move(save_dir)), save_dir_text_(save_dir_.string()) {
  library_ = dlopen(core.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) throw std::runtime_error(dlerror());
  // Set before any callback is registered, since a core may call Environment from within
  // retro_set_environment.
  current_ = this;
  Symbol<void (*)(retro_environment_t)>("retro_set_environment")(&Environment);
  Symbol<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(&Video);
  Symbol<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(&Audio);
  Symbol<void (*)(retro_input_poll_t)>("retro_set_input_poll")(&Poll);
  Symbol<void (*)(retro_input_state_t)>("retro_set_input_state")(&State);
  Symbol<void (*)()>("retro_init")();
}

Frontend::~Frontend() {
  // Unloading precedes retro_deinit, and the library closes after both because Symbol needs its
  // handle. The static pointer is cleared last, so the core can still log while it shuts down.
  if (loaded_) Unload();
  Symbol<void (*)()>("retro_deinit")();
  dlclose(library_);
  current_ = nullptr;
}

bool Frontend::Load(const std::optional<std::filesystem::path>& content) {
  retro_game_info info{};
  // Kept in a member so that info.path stays valid after Load returns.
  content_ = content ? content->string() : "";
  info.path = content_.c_str();
  loaded_ = Symbol<bool (*)(const retro_game_info*)>("retro_load_game")(content ? &info : nullptr);
  if (loaded_) Symbol<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&av_);
  return loaded_;
}

void Frontend::Unload() {
  Symbol<void (*)()>("retro_unload_game")();
  loaded_ = false;
}

void Frontend::Reset() { Symbol<void (*)()>("retro_reset")(); }

void Frontend::Frame(uint32_t buttons, const std::vector<KeyEvent>& keys) {
  buttons_ = buttons;
  // RetroArch hands keyboard events over while it polls, inside retro_run;
  // before it is just as good for the core, which reads them at its poll.
  for (const KeyEvent& k : keys)
    if (keyboard_) keyboard_(k.down, k.keycode, k.character, 0);
  // Audio adds up batches, so the count starts from zero for each run: two batches of 400 give
  // 800.
  samples_ = 0;
  Symbol<void (*)()>("retro_run")();
  last_samples_ = samples_;
}

void Frontend::Frames(int n, uint32_t buttons) {
  for (int i = 0; i < n; ++i) Frame(buttons);
}

uint64_t Frontend::PictureHash() const {
  uint64_t h = 1469598103934665603ull;
  // The mask drops the unused top byte of XRGB8888, so only visible colour counts; the result
  // depends on pixel order.
  for (uint32_t p : picture_) h = (h ^ (p & 0xFFFFFF)) * 1099511628211ull;
  return h;
}

std::optional<std::string> Frontend::Serialize() {
  const size_t size = Symbol<size_t (*)()>("retro_serialize_size")();
  // Zero-filled, so bytes the core leaves unwritten at the end stay zero.
  std::string state(size, '\0');
  if (size == 0 || !Symbol<bool (*)(void*, size_t)>("retro_serialize")(state.data(), size))
    return std::nullopt;
  return state;
}

bool Frontend::Unserialize(const std::string& state) {
  return Symbol<bool (*)(const void*, size_t)>("retro_unserialize")(state.data(), state.size());
}

bool Frontend::Environment(unsigned cmd, void* data) {
  Frontend& f = *current_;
  switch (cmd) {
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
      *static_cast<const char**>(data) = f.save_dir_text_.c_str();
      return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = &LogLine;
      return true;
    case RETRO_ENVIRONMENT_GET_CAN_DUPE: *static_cast<bool*>(data) = true; return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      f.keyboard_ = static_cast<retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_SET_MESSAGE:
      f.log_ += std::string("[message] ") + static_cast<retro_message*>(data)->msg + "\n";
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      // Other formats are refused because Video copies four bytes a pixel.
      return *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION: *static_cast<unsigned*>(data) = 2; return true;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2:
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
    case RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS:
    case RETRO_ENVIRONMENT_SET_GEOMETRY: return true;
    default: return false;  // GET_VARIABLE: every option at its default
  }
}

void Frontend::Video(const void* data, unsigned width, unsigned height, size_t pitch) {
  Frontend& f = *current_;
  // Null means the last picture is repeated, which GET_CAN_DUPE permits; picture_ stays as it was.
  if (!data) {
    ++f.dupes_;
    return;
  }
  f.picture_.resize(size_t{width} * height);
  // Pitch is in bytes and may exceed the row's width, so rows are packed one by one: at width 640
  // and pitch 4096, row 1 is read from byte 4096 and stored at word 640.
  for (unsigned y = 0; y < height; ++y)
    std::memcpy(f.picture_.data() + size_t{y} * width, static_cast<const char*>(data) + y * pitch,
                width * sizeof(uint32_t));
}

size_t Frontend::Audio(const int16_t*, size_t frames) {
  current_->samples_ += frames;
  return frames;
}

int16_t Frontend::State(unsigned port, unsigned device, unsigned, unsigned id) {
  // The bound on id keeps the shift within the 32-bit mask.
  if (port != 0 || device != RETRO_DEVICE_JOYPAD || id >= 32) return 0;
  return (current_->buttons_ >> id) & 1;
}

void Frontend::LogLine(retro_log_level, const char* format, ...) {
  // Longer messages are cut to 1023 characters.
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  current_->log_ += line;
}

}  // namespace veld::test
