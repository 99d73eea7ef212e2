// The four programs' command lines: --help and --version answer on standard
// output; a wrong command line is named, before the usage, on standard error.
#include <string>
#include <utility>
#include <vector>

#include "platform/language.h"
#include "tests/whole/run_rig.h"

namespace veld::testing {
namespace {

class CommandLine : public GameDirRig {};

const std::string kPrograms[] = {"VELDOPEN", "VELDRAKE", "VELDFINI", "veld-run"};

// --lang's codes as the usage writes them, from the list of languages.
std::string LanguageCodes() {
  std::string codes;
  for (const LanguageRow& row : kLanguages)
    codes += (codes.empty() ? "" : "|") + std::string(row.code);
  return codes;
}

TEST_F(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  for (const std::string& program : kPrograms) {
    const RunOutcome help = RunProgram(program, {"--help"});
    EXPECT_EQ(help.status, 0) << program;
    EXPECT_TRUE(help.out.starts_with("usage: " + program + " [")) << program << ": " << help.out;
    // The build read the list the programs parse --lang by.
    EXPECT_NE(help.out.find("[--lang " + LanguageCodes() + "]"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "") << program;
    const RunOutcome version = RunProgram(program, {"--version", "--bogus"});
    EXPECT_EQ(version.status, 0) << program;
    EXPECT_EQ(version.out, program + " " VELD_VERSION "\n");
  }
}

TEST_F(CommandLine, AWrongCommandLineIsNamedBeforeTheUsage) {
  const std::pair<std::vector<std::string>, std::string> window_cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"extra"}, "unexpected argument extra"},
      {{"--record"}, "--record needs a value"},
      {{"--lang", "fr"}, "--lang takes ja or en"},
      {{"--lang", "en", "--lang", "ja"}, "--lang given twice"},
      {{"--record", "a.dem", "--playdemo", "b.dem"},
       "one of --record, --playdemo and --timedemo only"},
      {{"--playdemo", "a.dem", "--lang", "en"}, "a demo's playback takes no --lang"},
  };
  for (const std::string& program : kPrograms) {
    const std::string usage = RunProgram(program, {"--help"}).out;
    for (const auto& [args, reason] : window_cases) {
      if (program == "veld-run" && args[0] != "--bogus") continue;  // veld_run_test.cpp
      const RunOutcome run = RunProgram(program, args);
      EXPECT_EQ(run.status, 2) << program << " " << args[0];
      EXPECT_EQ(run.err, program + ": " + reason + "\n" + usage);
      EXPECT_EQ(run.out, "") << program << " " << args[0];
    }
  }
}

}  // namespace
}  // namespace veld::testing
