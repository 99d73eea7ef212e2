// A program of the machine (title, game or ending) and the table by which the
// shell finds one by name.
#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace veld {

class Platform;

class Program {
 public:
  virtual ~Program() = default;
  // Runs until the program ends by throwing ProgramSwitch, ProgramEnd,
  // FatalError or HostStop (errors.h).
  virtual void Run() = 0;
};

struct ProgramEntry {
  std::string_view name;  // "VELDOPEN", "VELDRAKE", "VELDFINI"
  std::unique_ptr<Program> (*make)(Platform&);
};

using ProgramTable = std::span<const ProgramEntry>;

}  // namespace veld
