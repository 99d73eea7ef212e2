// The words of a demo file (docs/demo-format.md) that both its reader and
// its writer know: times of day, checksums, keys and ends, each as written
// and as read back; and the bytes of a file as a message may show them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/demo/demo.h"

namespace veld {

inline constexpr const char* kDemoEndNames[] = {"ended", "fatal", "closed", "limit"};

// HH:MM:SS.CC
std::string ClockText(int32_t centis);
std::optional<int32_t> ParseClock(std::string_view text);

// 16 hexadecimal digits.
std::string SumText(uint64_t sum);
std::optional<uint64_t> ParseSum(std::string_view text);

// A key as printable text: plain characters as they are, anything else (the
// space bar, a double-byte kana) as \xHH bytes; read back, one key of the
// machine.
std::string KeyText(std::string_view key);
std::optional<std::string> ParseKey(std::string_view text);

// [quiet] [t[ticks]] [r] [*repeat] of a Calls event.
std::string CallsText(const DemoEvent& calls);

// A file's bytes in a message: printable ASCII as it is, any other byte as
// \xNN, so nothing of the file reaches a terminal as a control; cut after
// kQuotedBytes bytes with "...", so a huge word cannot flood it.
inline constexpr size_t kQuotedBytes = 40;
std::string QuotedBytes(std::string_view bytes, bool cut = false);

}  // namespace veld
