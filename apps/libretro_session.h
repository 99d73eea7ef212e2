// One run of the programs in the libretro core, as a coroutine handed one
// frame at a time (FrameBaton): a live run from a program, recorded as it
// goes so that its save state is the demo of the run so far; a run that
// goes on from such a state; or a demo played as the content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/demo/demo_reader.h"
#include "platform/demo/demo_recorder.h"
#include "platform/demo/demo_writer.h"
#include "platform/host/libretro/core_host.h"
#include "platform/host/libretro/frame_baton.h"
#include "platform/host/libretro/resumed_run.h"
#include "platform/language.h"
#include "platform/platform.h"
#include "platform/shell.h"

namespace veld {

class DemoFile;
class ScratchGameDir;

class CoreSession {
 public:
  // The time of day at the start of every run: nothing in the core depends
  // on the wall clock.
  static constexpr int32_t kStartClock = 0;

  // Each gives nothing, with a one-line reason, when the run cannot start.
  static std::unique_ptr<CoreSession> Live(const std::filesystem::path& game_dir,
                                           std::string program, Language language,
                                           std::string& error);
  // Plays the state unseen to its end before it returns.
  static std::unique_ptr<CoreSession> Resumed(const std::filesystem::path& game_dir,
                                              std::string state, std::string& error);
  static std::unique_ptr<CoreSession> Demo(const std::filesystem::path& game_dir,
                                           const std::filesystem::path& demo, std::string& error);
  // Ends the programs.
  ~CoreSession();

  // The programs run one frame; the frame is then in Host().Frame().
  void RunFrame();
  bool Ended() const { return baton_.Ended(); }
  CoreHost& Host() { return host_; }
  // After the end: how the run ended, and what went wrong (a fatal error, a
  // playback's divergence), if anything.
  const ShellResult& Result() const { return result_; }
  const std::string& Problem() const { return problem_; }
  // A demo's playback played to the demo's end.
  bool DemoMatched() const { return matched_; }

  // The save state, the demo of the run so far; nothing while no frame has
  // run, after the end, or for a demo's playback.
  std::optional<std::string> State() const;

 private:
  CoreSession();
  void Start(std::string first, ShellObserver* observer);
  void Run();

  std::string first_;  // the program the run starts with
  ShellObserver* observer_ = nullptr;
  FrameBaton baton_;
  CoreHost host_;
  bool ran_ = false;
  // A live or resumed run: its recording.
  DemoTextOutput recording_;
  std::unique_ptr<DemoRecorder> recorder_;
  // A resumed run: the state and its unseen playback.
  std::string state_;
  std::unique_ptr<DemoTextSource> state_source_;
  std::unique_ptr<DemoReader> state_reader_;
  UnseenPlayback unseen_;
  // A demo's playback.
  std::unique_ptr<DemoFile> demo_;
  std::unique_ptr<ScratchGameDir> scratch_;
  std::unique_ptr<CorePlayback> shown_;
  std::unique_ptr<DemoPlayer> player_;
  std::unique_ptr<ResumedRun> resumed_;
  std::unique_ptr<Platform> platform_;
  ShellResult result_;
  std::string problem_;
  bool matched_ = false;
};

}  // namespace veld
