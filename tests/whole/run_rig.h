// Runs the built programs (veld-run mostly) as separate processes in a
// scratch copy of the game directory, and reads back what they wrote.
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
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace veld::testing {

namespace fs = std::filesystem;

struct RunOutcome {
  int status = -1;  // exit status; -1 when the process did not exit by itself
  std::string out;  // what it wrote on standard output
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

// In a child about to exec: `fd` writes to `file`.
inline void Redirect(const fs::path& file, int fd) {
  int opened = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(opened, fd);
}

// A scratch game directory holding copies of the built data files.
class GameDirRig : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR))
      if (e.is_regular_file() && e.path().has_extension())
        fs::copy_file(e.path(), dir_ / e.path().filename());
  }

  // The variables that choose the runs' language: VELD_LANG and the
  // locale's; those not named here are unset. The C locale unless a test
  // says otherwise, so the runs speak Japanese whatever the machine's locale.
  std::map<std::string, std::string> lang_env_ = {{"LANG", "C"}};

  fs::path In(const std::string& name) const { return dir_ / name; }

  // Runs veld-run with --dir set to the scratch directory (unless `with_dir`
  // is false) and the working directory there too.
  RunOutcome Run(std::vector<std::string> args, bool with_dir = true) const {
    if (with_dir) args.insert(args.begin(), {"--dir", dir_.Path().string()});
    return RunProgram("veld-run", std::move(args));
  }

  // Runs one of the built programs with `args`, in the scratch directory.
  RunOutcome RunProgram(const std::string& program, std::vector<std::string> args) const {
    args.insert(args.begin(), std::string(VELD_GAME_DIR) + "/" + program);
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
      Redirect(out, 1);
      Redirect(err, 2);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      if (chdir(dir_.Path().c_str()) != 0) _exit(127);
      for (const char* name : {"VELD_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        unsetenv(name);
      for (const auto& [name, value] : lang_env_) setenv(name.c_str(), value.c_str(), 1);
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
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }

  test::TempDir dir_{"run"};
};

}  // namespace veld::testing
