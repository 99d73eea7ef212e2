// Runs build/game/veld-run as a separate process in a scratch copy of the
// game directory, and reads back what it wrote.
#pragma once

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace veld::testing {

namespace fs = std::filesystem;

struct RunOutcome {
  int status = -1;  // exit status; -1 when the process did not exit by itself
  std::string err;  // what it wrote on standard error
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A scratch game directory holding copies of the built data files.
class GameDirRig : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR))
      if (e.is_regular_file() && e.path().has_extension())
        fs::copy_file(e.path(), dir_ / e.path().filename());
  }

  // VELD_LANG of the runs; empty: not set.
  std::string lang_env_;

  fs::path In(const std::string& name) const { return dir_ / name; }

  // Runs veld-run with --dir set to the scratch directory (unless `with_dir`
  // is false) and the working directory there too.
  RunOutcome Run(std::vector<std::string> args, bool with_dir = true) const {
    if (with_dir) args.insert(args.begin(), {"--dir", dir_.Path().string()});
    args.insert(args.begin(), std::string(VELD_GAME_DIR) + "/veld-run");
    fs::path err = dir_ / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      if (chdir(dir_.Path().c_str()) != 0) _exit(127);
      // The player's own VELD_LANG must not choose for the tests.
      if (lang_env_.empty())
        unsetenv("VELD_LANG");
      else
        setenv("VELD_LANG", lang_env_.c_str(), 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    RunOutcome outcome;
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    outcome.err = ReadFile(err);
    fs::remove(err);
    return outcome;
  }

  test::TempDir dir_{"run"};
};

}  // namespace veld::testing
