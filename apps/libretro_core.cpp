// VELDRAKE as a libretro core: RetroArch and every libretro frontend load
// it, call it once a frame and get its picture, sound and save states. No
// content starts the title program; a demo as content plays that demo. The
// programs run as a coroutine handed one frame a call (apps/libretro_session.h), in a
// game folder under the frontend's save folder, filled from the data files
// inside the core.
#include <libretro.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/demo_session.h"
#include "apps/game_dir.h"
#include "apps/libretro_session.h"
#include "data/config.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/host/common/held_inputs.h"
#include "platform/host/common/key_map.h"
#include "platform/host/libretro/shipped_files.h"
#include "platform/screen.h"

namespace {

namespace fs = std::filesystem;

// The frontend's callbacks, kept by the retro_set_ entry points below. log_cb is null when the
// frontend offers no log, and Log then writes to standard error.
retro_environment_t environ_cb;
retro_video_refresh_t video_cb;
retro_audio_sample_batch_t audio_batch_cb;
retro_input_poll_t input_poll_cb;
retro_input_state_t input_state_cb;
retro_log_printf_t log_cb;

// After the farewell the last screen stays this long, or until a key, before
// the title starts again: a core has no process to end.
constexpr int kFarewellFrames = 3 * 60;

// Lives from retro_init to retro_deinit and outlasts the sessions in it: a reset or a loaded state
// replaces `session`, while the folder, the content and the frame count stay. `session` is null
// before a game is loaded and after a start that failed.
struct Core {
  fs::path game_dir;
  std::optional<fs::path> demo;  // the content
  std::unique_ptr<veld::CoreSession> session;
  veld::HeldInputs inputs;
  // One bit for each RetroPad id, not for each PadButton; ReadPad compares against it to find
  // presses and releases.
  uint32_t pad_down = 0;  // the RetroPad's buttons held at the last frame
  // Counts on across sessions and is the clock behind Now().
  uint64_t frames = 0;
  int ended_frames = 0;  // frames shown since the session ended
  // Cleared before each poll, then set by a key or button going down, so that FollowEnd can cut
  // the farewell short.
  bool key_pressed = false;
  bool can_dupe = false;
};
// Null outside retro_init and retro_deinit. OnKeyboard and Deliver test for that; the other
// functions that use it rely on the frontend keeping the order of calls.
Core* core = nullptr;

void Log(retro_log_level level, const std::string& line) {
  if (log_cb)
    log_cb(level, "VELDRAKE: %s\n", line.c_str());
  else
    std::fprintf(stderr, "VELDRAKE: %s\n", line.c_str());
}

// Shown on the frontend's screen as well as logged.
void Tell(retro_log_level level, const std::string& line) {
  Log(level, line);
  // 300 frames, five seconds at 60 a second. The message only points at the text of `line`, which
  // must last through the call.
  retro_message message{line.c_str(), 5 * 60};
  if (environ_cb) environ_cb(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
}

// Time is counted in frames run, not taken from the host's clock, so key repeat slows, stops and
// speeds up with the frontend. Frame 90 gives 90 * 1,000,000 / 60 = 1,500,000 microseconds. Each
// value comes from the whole count, so the rounding of one frame does not add up over many.
veld::HeldInputs::Time Now() {
  return std::chrono::duration_cast<veld::HeldInputs::Time>(
      std::chrono::microseconds(static_cast<int64_t>(core->frames * 1'000'000 / 60)));
}

// --- Options -------------------------------------------------------------------

retro_core_option_v2_definition kOptionDefinitions[] = {
    {"veldrake_language",
     "Language",
     nullptr,
     "The programs' texts; a change takes effect when the core restarts.",
     nullptr,
     nullptr,
     {{"ja", "Japanese"}, {"en", "English"}, {nullptr, nullptr}},
     "ja"},
    {"veldrake_aspect",
     "Aspect ratio",
     nullptr,
     "4:3 as the original display showed the 640 x 400 picture, or square pixels (8:5).",
     nullptr,
     nullptr,
     {{"4:3", "4:3 (the original display)"}, {"8:5", "8:5 (square pixels)"}, {nullptr, nullptr}},
     "4:3"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
};
retro_core_options_v2 kOptions{nullptr, kOptionDefinitions};

// The value belongs to the frontend and is copied into the result. A frontend without options, or
// one that does not know the key, gives the fallback.
std::string Option(const char* key, const char* fallback) {
  retro_variable variable{key, nullptr};
  if (environ_cb && environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) && variable.value)
    return variable.value;
  return fallback;
}

// Asked only when a live session starts, which is why a change waits for a restart. Any value but
// "en" means Japanese.
veld::Language ChosenLanguage() {
  return Option("veldrake_language", "ja") == "en" ? veld::Language::English
                                                   : veld::Language::Japanese;
}

// The picture itself is 8:5, so at 4:3 each pixel is shown 5/6 as wide as it is high.
float AspectRatio() { return Option("veldrake_aspect", "4:3") == "8:5" ? 8.0f / 5 : 4.0f / 3; }

// --- The game folder --------------------------------------------------------------

// The folder is filled as an installed copy fills the user's: every file the
// programs only read follows the shipped one, the settings are the player's.
bool SeedGameDirectory(const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make the game folder " + dir.string() + ": " + ec.message();
    return false;
  }
  for (const veld::ShippedFile& file : veld::ShippedFiles()) {
    const fs::path path = dir / file.name;
    // The player's settings are left alone once they exist, even when they differ from the shipped
    // ones.
    if (file.name == veld::kConfigFileName && fs::exists(path, ec)) continue;
    std::string now;
    // A file that already matches is not written again; one that is missing or cannot be read
    // counts as different and is replaced.
    if (veld::LoadWholeFile(path, now, ec) && now == file.bytes) continue;
    if (!veld::ReplaceFile(path, file.bytes, ec)) {
      error = "cannot write " + path.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// A save folder "/saves" gives "/saves/veldrake". When the frontend names none, or an empty one,
// the folder of an installed copy is used, so the core then shares its settings with the window
// programs.
std::optional<fs::path> GameDirectory(std::string& error) {
  const char* save = nullptr;
  if (environ_cb(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &save) && save && *save)
    return fs::path(save) / "veldrake";
  std::optional<fs::path> user = veld::UserGameDirectory();
  if (!user) error = "the frontend gives no save folder and no home folder is set";
  return user;
}

// --- Sessions ---------------------------------------------------------------------

bool StartSession() {
  std::string error;
  // Loaded content decides the kind of run, so a reset plays the demo from its start again. On
  // failure the session stays null, the reason is shown, and retro_run tries again at the next
  // frame.
  core->session = core->demo ? veld::CoreSession::Demo(core->game_dir, *core->demo, error)
                             : veld::CoreSession::Live(core->game_dir, veld::kTitleProgram,
                                                       ChosenLanguage(), error);
  core->ended_frames = 0;
  // Keys held in the old run must not go on repeating in the new one. pad_down is kept, so a
  // button still held counts as a new press only after it has been let go.
  core->inputs.ReleaseAll();
  if (!core->session) Tell(RETRO_LOG_ERROR, error);
  return core->session != nullptr;
}

// What the end of a run shows and logs, once.
void ReportEnd(const veld::CoreSession& session) {
  // A problem goes before a match. A live run that ended without a problem, and a demo that did
  // not match, say nothing here.
  if (!session.Problem().empty()) {
    Tell(RETRO_LOG_ERROR, session.Problem());
  } else if (core->demo && session.DemoMatched()) {
    Tell(RETRO_LOG_INFO, core->demo->filename().string() + ": played to its end, as recorded");
  }
}

// A live run that ended starts the title again after the farewell (or a key);
// a demo's last screen stays.
void FollowEnd() {
  // The count is 0 only on the first call after the end, so the report comes once. Without a key,
  // calls 1 to 180 keep the farewell up and call 181 starts the title; StartSession sets the count
  // back to 0.
  if (core->ended_frames++ == 0) ReportEnd(*core->session);
  if (core->demo) return;
  if (core->key_pressed || core->ended_frames > kFarewellFrames) StartSession();
}

// --- Input ------------------------------------------------------------------------

void Deliver(const std::string& key, bool repeat) {
  // An empty key is how HeldInputs and MachineKeyOf say there is nothing to send, so callers pass
  // their results on untested.
  if (key.empty() || !core || !core->session) return;
  core->session->Host().QueueKey(key, repeat);
}

veld::HostKey HostKeyOf(unsigned keycode) {
  // The keypad's digit codes follow one another, so the difference is the digit: RETROK_KP7 gives
  // KeypadKey(7).
  if (keycode >= RETROK_KP0 && keycode <= RETROK_KP9)
    return veld::KeypadKey(static_cast<int>(keycode - RETROK_KP0));
  switch (keycode) {
    case RETROK_UP: return veld::HostKey::Up;
    case RETROK_DOWN: return veld::HostKey::Down;
    case RETROK_LEFT: return veld::HostKey::Left;
    case RETROK_RIGHT: return veld::HostKey::Right;
    case RETROK_RETURN:
    case RETROK_KP_ENTER: return veld::HostKey::Enter;
    case RETROK_BACKSPACE: return veld::HostKey::Backspace;
    case RETROK_TAB: return veld::HostKey::Tab;
    case RETROK_ESCAPE: return veld::HostKey::Escape;
    default: return veld::HostKey::None;
  }
}

std::string Utf8Of(uint32_t c) {
  // U+3042 becomes E3 81 82: its top 4 bits, then 6 and 6. A character above U+FFFF gives an empty
  // string.
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The machine's key of a keyboard event: the keypad, the arrows and the
// editing keys by their code, anything else by the character it types (or,
// without one, by its code when that is a printable character).
std::string MachineKeyOf(unsigned keycode, uint32_t character) {
  // The code goes first because such keys may also carry a character: the 8 of the keypad would
  // otherwise pass for the 8 of the main row.
  if (veld::HostKey key = HostKeyOf(keycode); key != veld::HostKey::None)
    return veld::MachineKey(key);
  // Control characters and DEL are no typed text; they fall through to the code below.
  if (character >= 0x20 && character != 0x7F) return veld::MachineCharacter(Utf8Of(character));
  // The printable codes are ASCII with letters in lower case, so an A key that comes without a
  // character gives "a".
  if (keycode >= 0x20 && keycode < 0x7F) return std::string(1, static_cast<char>(keycode));
  return "";
}

// The frontend's keyboard has no repeat: the held key repeats here.
void RETRO_CALLCONV OnKeyboard(bool down, unsigned keycode, uint32_t character,
                               uint16_t /*modifiers*/) {
  if (!core) return;
  // Set before the key is looked up, so a key the machine does not have also ends the farewell.
  if (down) core->key_pressed = true;
  const std::string key = MachineKeyOf(keycode, character);
  if (key.empty()) return;
  // Text without a key code has no release to pair with its press. It is kept out of HeldInputs,
  // where it would stay held and repeat.
  if (keycode == RETROK_UNKNOWN) return Deliver(down ? key : "", false);  // typed text alone
  // Presses and releases both go through HeldInputs, which keeps what is held for Repeat; what it
  // returns, if anything, is sent.
  Deliver(core->inputs.Key(static_cast<int>(keycode), key, down, Now()), false);
}

struct PadBinding {
  unsigned id;
  veld::PadButton button;
  const char* description;
};
// ReadPad polls every row, but DescribeInputs names only those with a description: Y is passed on
// without being listed to the player.
constexpr PadBinding kPad[] = {
    {RETRO_DEVICE_ID_JOYPAD_UP, veld::PadButton::Up, "Forward (8)"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, veld::PadButton::Down, "Back (2)"},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, veld::PadButton::Left, "Turn left (4)"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, veld::PadButton::Right, "Turn right (6)"},
    {RETRO_DEVICE_ID_JOYPAD_A, veld::PadButton::A, "Fire, start (SPACE)"},
    {RETRO_DEVICE_ID_JOYPAD_B, veld::PadButton::B, "No (N)"},
    {RETRO_DEVICE_ID_JOYPAD_X, veld::PadButton::X, "Yes (Y)"},
    {RETRO_DEVICE_ID_JOYPAD_Y, veld::PadButton::Y, nullptr},
    {RETRO_DEVICE_ID_JOYPAD_L, veld::PadButton::L, "Sidestep left (1)"},
    {RETRO_DEVICE_ID_JOYPAD_R, veld::PadButton::R, "Sidestep right (3)"},
    {RETRO_DEVICE_ID_JOYPAD_L2, veld::PadButton::L2, "Digits 1-5 with up/right/down/left/A"},
    {RETRO_DEVICE_ID_JOYPAD_R2, veld::PadButton::R2, "Digits 6-0 with up/right/down/left/A"},
    {RETRO_DEVICE_ID_JOYPAD_L3, veld::PadButton::L3, "Stop (5)"},
    {RETRO_DEVICE_ID_JOYPAD_R3, veld::PadButton::R3, "End (E)"},
    {RETRO_DEVICE_ID_JOYPAD_START, veld::PadButton::Start, "Pause (P)"},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, veld::PadButton::Back, "Settings (S)"},
};

void DescribeInputs() {
  // Three more places than the buttons: two for the stick and one left zeroed, whose null
  // description ends the list for the frontend. With Y unlisted, 15 + 2 of the 19 places are
  // filled.
  retro_input_descriptor descriptors[std::size(kPad) + 3] = {};
  size_t n = 0;
  for (const PadBinding& b : kPad)
    if (b.description) descriptors[n++] = {0, RETRO_DEVICE_JOYPAD, 0, b.id, b.description};
  descriptors[n++] = {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                      RETRO_DEVICE_ID_ANALOG_X, "Turn (4/6)"};
  descriptors[n++] = {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                      RETRO_DEVICE_ID_ANALOG_Y, "Forward, back (8/2)"};
  environ_cb(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
}

void ReadPad() {
  for (const PadBinding& b : kPad) {
    const uint32_t bit = 1u << b.id;
    const bool down = input_state_cb(0, RETRO_DEVICE_JOYPAD, 0, b.id) != 0;
    // Only a change goes further. A button held for ten frames is one press here, and its repeats
    // come from HeldInputs::Repeat.
    if (down == ((core->pad_down & bit) != 0)) continue;
    // The two states are known to differ, so flipping the bit records the new one.
    core->pad_down ^= bit;
    if (down) core->key_pressed = true;
    Deliver(core->inputs.Button(b.button, down, Now()), false);
  }
  for (auto [id, axis] : {std::pair{RETRO_DEVICE_ID_ANALOG_X, veld::PadAxis::LeftX},
                          std::pair{RETRO_DEVICE_ID_ANALOG_Y, veld::PadAxis::LeftY}}) {
    // The stick's position goes to HeldInputs at every frame, changed or not. Unlike a button it
    // does not set key_pressed, so moving it does not end the farewell.
    const int value = input_state_cb(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, id);
    Deliver(core->inputs.Axis(axis, value, Now()), false);
  }
}

void ReadInputs() {
  // The order matters: the flag is cleared before the poll can set it, the poll comes before the
  // pad's state is read, and repeats come last, so a button let go in this frame is released
  // before Repeat is asked.
  core->key_pressed = false;
  input_poll_cb();
  ReadPad();
  Deliver(core->inputs.Repeat(Now()), true);
}

// --- The frame ---------------------------------------------------------------------

void PresentFrame() {
  veld::CoreFrame& frame = core->session->Host().Frame();
  // A null picture tells the frontend to show the last one again, which it must have allowed
  // through can_dupe; otherwise the same pixels are sent once more.
  if (frame.changed || !core->can_dupe) {
    video_cb(frame.picture.data(), veld::Screen::kWidth, veld::Screen::kHeight,
             veld::Screen::kWidth * sizeof(uint32_t));
  } else {
    video_cb(nullptr, veld::Screen::kWidth, veld::Screen::kHeight,
             veld::Screen::kWidth * sizeof(uint32_t));
  }
  // Cleared once the picture is handed over, so the next frame is sent only if the run draws
  // again.
  frame.changed = false;
  // A run that ended inside the frame leaves it short: silence fills it.
  frame.sound.resize(2 * veld::CoreHost::kSamplesPerFrame, 0);
  audio_batch_cb(frame.sound.data(), veld::CoreHost::kSamplesPerFrame);
  // Emptied for the next frame. After a run has ended nothing refills it, and the resize above
  // then makes a whole frame of silence.
  frame.sound.clear();
}

// Without a run (it could not start) the frontend still gets its frame.
void PresentSilence() {
  static const std::vector<int16_t> silence(2 * veld::CoreHost::kSamplesPerFrame, 0);
  video_cb(nullptr, veld::Screen::kWidth, veld::Screen::kHeight,
           veld::Screen::kWidth * sizeof(uint32_t));
  audio_batch_cb(silence.data(), veld::CoreHost::kSamplesPerFrame);
}

void CheckOptions() {
  bool updated = false;
  // The frontend reports a change once, and only the aspect ratio is applied at once: the geometry
  // is sent again with AspectRatio() read afresh.
  if (!environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) || !updated) return;
  retro_system_av_info info;
  retro_get_system_av_info(&info);
  environ_cb(RETRO_ENVIRONMENT_SET_GEOMETRY, &info.geometry);
}

std::string WithoutPadding(const void* data, size_t size) {
  std::string text(static_cast<const char*>(data), size);
  // "ab" followed by two zeros is cut after index 1. When all bytes are zero the search gives
  // npos, npos + 1 wraps to 0, and the text becomes empty.
  text.erase(text.find_last_not_of('\0') + 1);
  return text;
}

}  // namespace

// --- The entry points -----------------------------------------------------------------

extern "C" {

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

// The frontend calls this before retro_init, so it must not touch `core`; it only fills the global
// callbacks.
RETRO_API void retro_set_environment(retro_environment_t cb) {
  environ_cb = cb;
  bool no_game = true;
  cb(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
  unsigned version = 0;
  // A frontend that knows only older option interfaces is offered no options, and Option then
  // returns its fallbacks.
  if (cb(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 2)
    cb(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &kOptions);
  retro_log_callback logging{};
  log_cb = cb(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { video_cb = cb; }
// Sound goes out a frame at a time through the batch callback, so the one for single samples is
// not kept.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { audio_batch_cb = cb; }
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { input_poll_cb = cb; }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { input_state_cb = cb; }
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_init(void) { core = new Core; }

RETRO_API void retro_deinit(void) {
  delete core;
  core = nullptr;
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = {};
  info->library_name = "VELDRAKE";
  info->library_version = VELD_VERSION;
  info->valid_extensions = "dem";
  info->need_fullpath = true;  // a demo is read as it plays
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  *info = {};
  // The largest size equals the normal one: the picture never changes size, and only the aspect
  // ratio can differ between calls.
  info->geometry = {veld::Screen::kWidth, veld::Screen::kHeight, veld::Screen::kWidth,
                    veld::Screen::kHeight, AspectRatio()};
  // 48000 / 60 makes 800 stereo samples a frame. Now() counts on the same 60 frames a second, so a
  // new rate must be changed there too.
  info->timing = {60.0, 48000.0};
}

RETRO_API bool retro_load_game(const retro_game_info* game) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!environ_cb(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    Log(RETRO_LOG_ERROR, "the frontend cannot show XRGB8888 pictures");
    return false;
  }
  // A state is the demo of the run so far: its size grows, and loading one
  // plays it back, far too slow for run-ahead, netplay or rewind.
  uint64_t quirks = RETRO_SERIALIZATION_QUIRK_CORE_VARIABLE_SIZE |
                    RETRO_SERIALIZATION_QUIRK_MUST_INITIALIZE |
                    RETRO_SERIALIZATION_QUIRK_INCOMPLETE;
  environ_cb(RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS, &quirks);
  // Left false when the frontend does not answer, and PresentFrame then sends each picture in
  // full.
  environ_cb(RETRO_ENVIRONMENT_GET_CAN_DUPE, &core->can_dupe);
  retro_keyboard_callback keyboard{&OnKeyboard};
  environ_cb(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
  DescribeInputs();
  std::string error;
  std::optional<fs::path> dir = GameDirectory(error);
  // The first step that fails stops the load and has set `error`; without a filled folder no
  // session is started.
  if (!dir || !SeedGameDirectory(*dir, error)) {
    Tell(RETRO_LOG_ERROR, error);
    return false;
  }
  core->game_dir = *dir;
  // Without content `demo` stays empty, which makes StartSession open the title program.
  if (game && game->path) core->demo = fs::path(game->path);
  return StartSession();
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game(void) {
  core->session.reset();
  // Forgotten with the session, so that a later load without content starts the title and not the
  // old demo.
  core->demo.reset();
}

RETRO_API void retro_reset(void) {
  // The old run is gone before the new one opens, so the two never use the game folder at the same
  // time.
  core->session.reset();
  StartSession();
}

RETRO_API void retro_run(void) {
  CheckOptions();
  ReadInputs();
  // Counted after the inputs are read, so all input of one call shares one time, and the next call
  // is one frame later.
  ++core->frames;
  // FollowEnd may put a new session in place, which then runs its first frame in this same call,
  // or leave none when the start fails.
  if (core->session && core->session->Ended()) FollowEnd();
  if (!core->session && !StartSession()) return PresentSilence();
  // A run that has ended is not stepped any more; its last picture stays up, with silence.
  if (!core->session->Ended()) core->session->RunFrame();
  PresentFrame();
}

RETRO_API size_t retro_serialize_size(void) {
  // The state is built in full just to be measured. It grows with the run, so the answer holds
  // only for this moment, and 0 means there is no state to save.
  std::optional<std::string> state = core->session ? core->session->State() : std::nullopt;
  return state ? state->size() : 0;
}

RETRO_API bool retro_serialize(void* data, size_t size) {
  std::optional<std::string> state = core->session ? core->session->State() : std::nullopt;
  // Built anew, so a buffer measured earlier may be too small by now; nothing is written to it
  // then.
  if (!state || state->size() > size) return false;
  std::memcpy(data, state->data(), state->size());
  // The frontend's buffer may be larger than the state. The zeros mark the rest as padding, which
  // WithoutPadding takes off again at loading.
  std::memset(static_cast<char*>(data) + state->size(), 0, size - state->size());
  return true;
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  if (core->demo) return false;  // a demo's playback has no states
  std::string error;
  std::string text = WithoutPadding(data, size);
  // The whole text is checked while the present run is still alive, so a bad state is refused
  // without costing the player the game.
  if (!veld::CheckDemo(text, "save state", error)) {
    Tell(RETRO_LOG_ERROR, error);
    return false;
  }
  core->session.reset();
  core->session = veld::CoreSession::Resumed(core->game_dir, std::move(text), error);
  if (core->session) return true;
  Tell(RETRO_LOG_ERROR, error);
  // The old run is already gone at this point, so a new one is started in its place; the load
  // still counts as failed.
  StartSession();
  return false;
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
// No memory is offered to the frontend, so it has nothing to save by itself; the programs keep
// their files in the game folder.
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
