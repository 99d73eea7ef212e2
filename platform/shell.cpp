#include "platform/shell.h"

#include <utility>

#include "platform/platform.h"

namespace veld {
namespace {

const ProgramEntry* Find(ProgramTable programs, std::string_view name) {
  for (const ProgramEntry& e : programs)
    if (e.name == name) return &e;
  return nullptr;
}

// The machine prints an error on a line of its own at the text cursor.
void ShowFatal(Screen& screen, const FatalError& error) {
  if (screen.CursorColumn() != 1) screen.PrintText("", true);
  screen.SetTextColour(7);
  screen.PrintText(error.message, true);
}

// A program that has stopped leaves no sound, and no handler that could still
// reach into it.
ShellResult Stopped(Platform& platform, ShellResult result) {
  platform.music.Reset();
  return result;
}

}  // namespace

ShellResult RunShell(Platform& platform, ProgramTable programs, std::string first,
                     ShellObserver* observer) {
  std::string name = std::move(first);
  for (;;) {
    platform.Reset();
    if (observer) observer->ProgramStarted(name);
    try {
      const ProgramEntry* entry = Find(programs, name);
      if (!entry) ThrowFileNotFound(name);
      entry->make(platform)->Run();
      return Stopped(platform, {});  // a program that returns has ended
    } catch (const ProgramSwitch& s) {
      name = s.name;
    } catch (const ProgramEnd&) {
      return Stopped(platform, {});
    } catch (const FatalError& e) {
      // Files being written are dropped, so a failure never leaves half a file.
      platform.system.Reset();
      platform.music.Reset();
      FatalError shown = e;
      shown.message = ErrorMessage(e.code, platform.language);
      ShowFatal(platform.screen, shown);
      return {ShellResult::How::Fatal, shown};
    } catch (const HostStop& s) {
      return Stopped(platform, {s.why == HostStop::Why::Closed ? ShellResult::How::Closed
                                                               : ShellResult::How::TimeLimit});
    }
  }
}

}  // namespace veld
