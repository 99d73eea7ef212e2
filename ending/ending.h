// VELDFINI, the ending program: the four tunes drive a slide show of four
// pictures and captions, then a congratulation and a farewell. Its state and
// routines are open to the tests and benchmarks that drive it step by step.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "data/music_file.h"
#include "ending/ending_texts.h"
#include "ending/pictures.h"
#include "platform/music_text.h"
#include "platform/program.h"

namespace veld {

class Platform;

enum class SceneAction { ToBlock, NextPicture, PictureIn };

// A row fires when SceneState is `state` and EndingStep > `after`; it then
// runs its action and moves SceneState on by one.
struct SceneRow {
  int state;
  int after;
  SceneAction action;
  int until;  // the fade's end step
  int arg;    // the block or the picture
};

class Ending : public Program {
 public:
  static constexpr int kChunksPlayed = 255;  // the last chunk of tune 4 never plays
  static constexpr int kFinalSceneState = 10;
  static constexpr float kFinalWaitSeconds = 5;

  static const std::array<SceneRow, kFinalSceneState> kSceneTable;

  explicit Ending(Platform& platform);

  Platform& platform;
  // The texts in the platform's language, chosen when the ending starts.
  const EndingTexts& Texts;

  // The launch check, start-up and picture 3 fading in, the scene loop,
  // the finale. Never returns: ends the program or starts the title.
  void Run() override;

  void StartUp();
  // One pass over the scene table: every row whose state and step have come
  // fires, in table order, several in one pass when their steps have passed.
  void RunScenePass();
  [[noreturn]] void Finale();

  // The music handler: queues the next chunk, or marks the music done.
  void PlayNextChunk();
  // Palette from PictureColours scaled by f, each product rounded from its
  // exact value, halves to even.
  void SetFade(float f);
  // Picture 1..4 into the active page with its palette; others do nothing.
  void ShowPicture(int n);
  // Until a key is waiting or five seconds have passed (across midnight too).
  void WaitForKeyOrTimeout();

  MusicChunkTable MusicChunks;
  float EndingStep = 0;  // chunks queued so far
  int MusicDone = 0;
  int SceneState = 0;
  PictureColourTable PictureColours{};
  std::array<std::string, 2> CaptionTexts;  // the block shown last, Shift-JIS

 private:
  void CheckLaunchFlag();
  void SetUpScreen();
  void FadeInFirstPicture();
  void StartMusic();

  void RunSceneAction(const SceneRow& row);
  void ShowBlock(int block);
  void PrintCentred(int row, const std::string& sjis);
  // The scene actions: a fade-out to a caption block, the next picture
  // loaded behind it, the fade-in of that picture.
  void FadeOutToBlock(int until, int block);
  void LoadNextPicture(int picture);
  void FadeInPicture(int from, int until);
  // SetFade on every pass, waiting for the music, while EndingStep < until:
  // down from (10 * until - 10 * step) / 100, or up to (10 * step - 10 * from) / 100.
  void FadeOut(int until);
  void FadeIn(int from, int until);

  ParsedMusic scratch_;
};

std::unique_ptr<Program> MakeEndingProgram(Platform& platform);

}  // namespace veld
