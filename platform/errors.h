// Fatal platform errors and the requests that end a running program.
// Each unwinds the program back to the shell (shell.h), which resets the
// machine and decides what runs next.
#pragma once

#include <string>
#include <string_view>

#include "platform/language.h"

namespace veld {

// A fatal error of the machine: the program stops after the message is shown.
struct FatalError {
  int code;             // the machine's error number (5, 53, 61, 62, 64)
  std::string message;  // Shift-JIS text, as printed on the text layer
  std::string file{};   // the file that caused it, when one did
  // What really went wrong, in the system's words, when the machine's message
  // does not say it ("cannot replace: Permission denied"); UTF-8.
  std::string cause{};
};

// The file names the file that caused the error; the cause, when given, is
// what really happened.
[[noreturn]] void ThrowArgumentError();  // ERR=5
[[noreturn]] void ThrowArgumentError(std::string_view file, std::string cause);
[[noreturn]] void ThrowFileNotFound(std::string_view file, std::string cause = {});  // ERR=53
[[noreturn]] void ThrowDiskFull(std::string_view file, std::string cause = {});      // ERR=61
[[noreturn]] void ThrowEndOfFile(std::string_view file);                             // ERR=62
[[noreturn]] void ThrowBadFileName(std::string_view file);                           // ERR=64

// The machine's message for an error code in a language, Shift-JIS; the
// thrown errors carry the Japanese one.
const std::string& ErrorMessage(int code, Language language);

// The line a host reports the error with on standard error, UTF-8: the
// message, after the file's name when a file caused it
// ("VELDRAKE.BGM: The file does not exist (ERR=53)"); when the error has a
// cause, the cause in place of the message, with the number the screen shows
// ("VELDRAKE.CFG: cannot replace: Permission denied (shown as ERR=61)").
std::string ErrorReport(const FatalError& error);

// RunProgram: end this program and start the named one.
struct ProgramSwitch {
  std::string name;
};

// EndProgram: the program ended normally.
struct ProgramEnd {};

// The host asked the program to stop (window closed, or a headless run reached
// its time limit).
struct HostStop {
  enum class Why { Closed, TimeLimit } why;
};

}  // namespace veld
