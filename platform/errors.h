// Fatal platform errors and the requests that end a running program.
// Each unwinds the program back to the shell (shell.h), which resets the
// machine and decides what runs next.
#pragma once

#include <string>

namespace veld {

// A fatal error of the machine: the program stops after the message is shown.
struct FatalError {
  int code;             // the machine's error number (5, 53, 61, 62, 64)
  std::string message;  // Shift-JIS text, as printed on the text layer
};

[[noreturn]] void ThrowArgumentError();     // ERR=5
[[noreturn]] void ThrowFileNotFound();      // ERR=53
[[noreturn]] void ThrowDiskFull();          // ERR=61
[[noreturn]] void ThrowEndOfFile();         // ERR=62
[[noreturn]] void ThrowBadFileName();       // ERR=64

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
