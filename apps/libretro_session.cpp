/*
 * Builds a live run, a resumed run or a demo's playback and drives it one frame at a time. Each
 * factory stacks a recorder or a player in front of the core host, puts a Platform on top and
 * calls Start. RunFrame passes the baton to Run, which stays inside the shell until the programs
 * end and then settles the result. Run uses platform_, so a factory must have filled it before the
 * first frame.
 */
#include "apps/libretro_session.h"

#include <utility>

#include "apps/demo_session.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "platform/errors.h"
#include "platform/system.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

constexpr char kStateName[] = "save state";

}  // namespace

// platform_ is still null here: the baton only receives the function, and the first RunFrame has
// to wait until a factory is done.
CoreSession::CoreSession() : baton_([this] { Run(); }), host_(baton_, kStartClock) {}

// The programs unwind while everything they use is still there.
CoreSession::~CoreSession() { baton_.Stop(); }

std::unique_ptr<CoreSession> CoreSession::Live(const fs::path& game_dir, std::string program,
                                               Language language, std::string& error) {
  std::optional<DemoHeader> header =
      RecordingHeader(game_dir, kStartClock, program, language, error);
  if (!header) return nullptr;
  std::unique_ptr<CoreSession> s(new CoreSession);
  s->recorder_ = std::make_unique<DemoRecorder>(s->host_, *header, s->recording_);
  s->platform_ = std::make_unique<Platform>(*s->recorder_);
  s->platform_->language = language;
  s->platform_->system.SetDirectory(game_dir);
  s->Start(std::move(program), s->recorder_.get());
  return s;
}

std::unique_ptr<CoreSession> CoreSession::Resumed(const fs::path& game_dir, std::string state,
                                                  std::string& error) {
  // A state that fails this check returns before the settings are written, so the game directory
  // stays as it was.
  std::optional<DemoHeader> header = CheckDemo(state, kStateName, error);
  if (!header) return nullptr;
  // A state's playback starts from the settings its run started from; the
  // run then changes them as it did.
  std::string cause;
  if (!WriteStartingSettings(game_dir, *header, cause)) {
    error = "cannot write the save state's settings: " + cause;
    return nullptr;
  }
  std::unique_ptr<CoreSession> s(new CoreSession);
  // The header was read from the state before this move; the text source is built on the member,
  // which lasts as long as the session.
  s->state_ = std::move(state);
  s->state_source_ = std::make_unique<DemoTextSource>(s->state_);
  s->state_reader_ = std::make_unique<DemoReader>(*s->state_source_, AllPrograms());
  s->player_ = std::make_unique<DemoPlayer>(*s->state_reader_, kStateName, s->unseen_);
  s->resumed_ = std::make_unique<ResumedRun>(*s->player_, s->host_);
  // The recorder sits above the resumed run, so it records the replayed part too, and a later
  // State() again reaches back to the start.
  s->recorder_ =
      std::make_unique<DemoRecorder>(*s->resumed_, *header, s->recording_, s->resumed_.get());
  s->platform_ = std::make_unique<Platform>(*s->recorder_);
  s->platform_->language = header->language;
  s->platform_->system.SetDirectory(game_dir);
  s->Start(header->program, s->recorder_.get());
  s->RunFrame();  // the playback, to the state's frame
  // Still playing after that frame means the state's end was not reached.
  if (s->resumed_->Playing()) {
    error = s->Ended() && !s->problem_.empty() ? s->problem_ : "the save state does not play back";
    return nullptr;
  }
  // Drops the sound the unseen playback left, so it is not heard with the first frame shown.
  s->host_.Frame().sound.clear();
  s->host_.ForgetPicture();
  return s;
}

std::unique_ptr<CoreSession> CoreSession::Demo(const fs::path& game_dir, const fs::path& demo,
                                               std::string& error) {
  std::unique_ptr<CoreSession> s(new CoreSession);
  s->demo_ = DemoFile::Open(demo, error);
  if (!s->demo_) return nullptr;
  s->scratch_ = ScratchGameDir::Make(game_dir, s->demo_->Header(), error);
  if (!s->scratch_) return nullptr;
  s->shown_ = std::make_unique<CorePlayback>(s->host_);
  s->player_ = std::make_unique<DemoPlayer>(s->demo_->Reader(), demo.string(), *s->shown_);
  s->platform_ = std::make_unique<Platform>(*s->player_);
  s->platform_->language = s->demo_->Header().language;
  s->platform_->system.SetDirectory(s->scratch_->Path());
  s->Start(s->demo_->Header().program, s->player_.get());
  return s;
}

void CoreSession::Start(std::string first, ShellObserver* observer) {
  first_ = std::move(first);
  observer_ = observer;
}

// The programs' side of the baton, from the first frame to their end.
void CoreSession::Run() {
  result_ = RunShellGuarded(*platform_, AllPrograms(), first_, observer_, problem_);
  if (result_.how == ShellResult::How::Fatal) problem_ = ErrorReport(result_.error);
  // player_ is set for a resumed run too; resumed_ tells the two apart.
  if (player_ && !resumed_) {
    matched_ = player_->Finish(result_) == DemoPlayer::Outcome::Matched;
    if (!matched_ && problem_.empty()) problem_ = player_->Divergence();
  } else if (resumed_ && resumed_->Playing() && problem_.empty()) {
    problem_ = player_->Divergence();
  }
}

void CoreSession::RunFrame() {
  ran_ = true;
  baton_.RunFrame();
}

std::optional<std::string> CoreSession::State() const {
  // A demo's playback has no recorder.
  if (!recorder_ || !ran_ || Ended()) return std::nullopt;
  return recording_.Text() + recorder_->SoFarRest();
}

}  // namespace veld
