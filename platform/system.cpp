#include "platform/system.h"

#include <bit>
#include <charconv>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/errors.h"
#include "platform/field_reader.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/host.h"

namespace veld {

// A read channel holds the whole file and a read position; a write channel
// collects what is written until it is closed, when it replaces the file.
struct System::Channel {
  FileMode mode = FileMode::Read;
  std::filesystem::path path;
  std::string name;  // as the program named it, for the error report
  std::string data;
  size_t pos = 0;
};

namespace {

constexpr uint32_t kSeedMask = 0xFFFFFF;  // the seed has 24 bits

bool IsNameChar(char c) {
  static constexpr std::string_view kSymbols = "!#$%&'()-@^_`{}~";
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kSymbols.find(c) != std::string_view::npos;
}

bool AllNameChars(std::string_view part) {
  for (char c : part)
    if (!IsNameChar(c)) return false;
  return true;
}

// File names are not case-sensitive on the machine; on disk they are upper case.
std::string DiskName(std::string_view name) {
  std::string disk(name);
  for (char& c : disk)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return disk;
}

// Reads the file a read channel holds. A file that is not there is the
// machine's file-not-found error as it stands; any other failure to read it
// is the same error (the machine has no other for a file it cannot read),
// with the system's reason beside it.
std::string LoadChannelFile(const std::filesystem::path& path, std::string_view name) {
  std::string data;
  std::error_code error;
  if (LoadWholeFile(path, data, error)) return data;
  if (error == std::errc::no_such_file_or_directory) ThrowFileNotFound(name);
  ThrowFileNotFound(name, "cannot read: " + error.message());
}

// The machine has one error for a file it cannot write, whatever the reason.
[[noreturn]] void ThrowUnwritten(std::string_view name, std::error_code error) {
  ThrowDiskFull(name, "cannot replace: " + error.message());
}

}  // namespace

bool IsValidFileName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  return AllNameChars(base) && AllNameChars(ext);
}

System::System(Host* host) : host_(host) {}

System::~System() = default;

void System::Reset() {
  keys_.clear();
  ignoring_held_ = false;
  pressed_since_.clear();
  last_empty_key_tick_ = UINT64_MAX;
  seed_ = kStartSeed;
  for (auto& slot : channels_) slot.reset();
}

// --- Keyboard ---------------------------------------------------------------

std::string System::ReadKey() {
  host_->Pump();
  // A loop that polls for a key with no time passing lets one tick pass, so
  // it neither freezes virtual time nor burns a core.
  if (keys_.empty() && host_->PlayTicks() == last_empty_key_tick_) host_->WaitTick();
  if (keys_.empty()) {
    last_empty_key_tick_ = host_->PlayTicks();
    return {};
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool System::PushKey(std::string key, bool repeat) {
  if (key.empty()) return false;
  if (key_observer_) key_observer_(key, repeat);
  // A repeat without a fresh press since the question came is the same hold.
  if (ignoring_held_ && repeat && !pressed_since_.contains(key)) return false;
  if (ignoring_held_ && !repeat) pressed_since_.insert(key);
  if (keys_.size() >= static_cast<size_t>(kKeyBufferSize)) return false;
  keys_.push_back(std::move(key));
  return true;
}

void System::IgnoreHeldKeys() {
  keys_.clear();
  ignoring_held_ = true;
  pressed_since_.clear();
}

// --- Clock and random numbers -------------------------------------------------

float System::ReadTimer() { return static_cast<float>(host_->TimeOfDayCentis()) / 100.0f; }

float System::Random() {
  seed_ = (seed_ * 214013u + 2531011u) & kSeedMask;
  return static_cast<float>(seed_) / 16777216.0f;
}

// Bits 8..23 of the seed become the XOR of the two top 16-bit words of x.
void System::Randomize(double x) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  uint32_t word = static_cast<uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
  seed_ = (seed_ & 0xFF) | (word << 8);
}

// --- Sequential files ---------------------------------------------------------

std::unique_ptr<System::Channel>& System::Slot(int channel) {
  if (channel < 1 || channel >= kChannels) ThrowArgumentError();
  return channels_[channel];
}

System::Channel& System::OpenChannel(int channel, FileMode mode) {
  std::unique_ptr<Channel>& slot = Slot(channel);
  if (!slot || slot->mode != mode) ThrowArgumentError();
  return *slot;
}

void System::OpenSequentialFile(std::string_view name, int channel, FileMode mode) {
  std::unique_ptr<Channel>& slot = Slot(channel);
  if (!IsValidFileName(name)) ThrowBadFileName(name);
  if (slot) ThrowArgumentError();
  auto ch = std::make_unique<Channel>();
  ch->mode = mode;
  ch->path = dir_ / DiskName(name);
  ch->name = name;
  if (mode == FileMode::Read) ch->data = LoadChannelFile(ch->path, name);
  slot = std::move(ch);
}

double System::ReadNumberField(int channel) {
  Channel& ch = OpenChannel(channel, FileMode::Read);
  FieldCursor cursor{ch.data, ch.pos};
  std::optional<double> value = NextNumberField(cursor);
  ch.pos = cursor.pos;
  if (!value) ThrowEndOfFile(ch.name);
  return *value;
}

std::string System::ReadTextField(int channel) {
  Channel& ch = OpenChannel(channel, FileMode::Read);
  FieldCursor cursor{ch.data, ch.pos};
  std::optional<std::string> text = NextTextField(cursor);
  ch.pos = cursor.pos;
  if (!text) ThrowEndOfFile(ch.name);
  return std::move(*text);
}

std::string System::ReadBytes(int channel, size_t count) {
  Channel& ch = OpenChannel(channel, FileMode::Read);
  if (count > ch.data.size() - ch.pos) ThrowEndOfFile(ch.name);
  std::string bytes = ch.data.substr(ch.pos, count);
  ch.pos += count;
  return bytes;
}

void System::WriteNumberLine(int channel, long value) {
  Channel& ch = OpenChannel(channel, FileMode::Write);
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  ch.data.append(digits, result.ptr);
  ch.data += "\r\n";
}

std::error_code System::Commit(Channel& ch) {
  std::error_code error;
  if (ch.mode == FileMode::Write) ReplaceFile(ch.path, ch.data, error);
  return error;
}

void System::CloseFile(int channel) {
  std::unique_ptr<Channel> ch = std::move(Slot(channel));
  if (!ch) return;
  if (std::error_code error = Commit(*ch)) ThrowUnwritten(ch->name, error);
}

void System::CloseAllFiles() {
  std::optional<std::pair<std::string, std::error_code>> unwritten;  // the first that failed
  for (auto& slot : channels_) {
    std::unique_ptr<Channel> ch = std::move(slot);
    if (!ch) continue;
    std::error_code error = Commit(*ch);
    if (error && !unwritten) unwritten.emplace(ch->name, error);
  }
  if (unwritten) ThrowUnwritten(unwritten->first, unwritten->second);
}

// --- Program chaining -----------------------------------------------------------

void System::RunProgram(std::string_view name) {
  CloseAllFiles();
  throw ProgramSwitch{std::string(name)};
}

void System::EndProgram() {
  CloseAllFiles();
  throw ProgramEnd{};
}

}  // namespace veld
