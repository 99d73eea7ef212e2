// The in-process shell: runs one program after another on the same Platform,
// resetting the machine between them, until a program ends, fails or the host
// stops the run.
#pragma once

#include <string>

#include "platform/errors.h"
#include "platform/program.h"

namespace veld {

class Platform;

class ShellObserver {
 public:
  virtual ~ShellObserver() = default;
  virtual void ProgramStarted(std::string_view /*name*/) {}
};

struct ShellResult {
  enum class How { Ended, Fatal, Closed, TimeLimit } how = How::Ended;
  FatalError error{};  // for Fatal
};

// Starts `first` and follows every RunProgram. A name not in the table is the
// machine's file-not-found error. A fatal error is printed on the text layer,
// in the platform's language, before the shell returns.
ShellResult RunShell(Platform& platform, ProgramTable programs, std::string first,
                     ShellObserver* observer = nullptr);

}  // namespace veld
