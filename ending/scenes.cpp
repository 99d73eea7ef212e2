// The scene loop's table: the pictures fade out to the caption blocks and in
// again at the music steps the table names.
#include <string>

#include "ending/ending.h"
#include "ending/ending_texts.h"
#include "platform/platform.h"

namespace veld {
// Each row holds the state it runs in, the step that must be passed, the action, the step where
// its fade ends and a caption block or picture number. Pictures come in the order 1, 4, 2.
// NextPicture does not use the fade end, nor PictureIn the last field.
const std::array<SceneRow, Ending::kFinalSceneState> Ending::kSceneTable = {{
    {0, 31, SceneAction::ToBlock, 41, 1},
    {1, 41, SceneAction::NextPicture, 0, 1},
    {2, 62, SceneAction::PictureIn, 72, 0},
    {3, 95, SceneAction::ToBlock, 105, 2},
    {4, 105, SceneAction::NextPicture, 0, 4},
    {5, 126, SceneAction::PictureIn, 136, 0},
    {6, 159, SceneAction::ToBlock, 169, 3},
    {7, 169, SceneAction::NextPicture, 0, 2},
    {8, 189, SceneAction::PictureIn, 199, 0},
    {9, 219, SceneAction::ToBlock, 229, 4},
}};

void Ending::RunScenePass() {
  for (const SceneRow& row : kSceneTable) {
    // The comparison is strict: a fade that ends at exactly 41 leaves row 1 for a later pass.
    if (SceneState != row.state || !(EndingStep > static_cast<float>(row.after))) continue;
    RunSceneAction(row);
    // Set only once the action, fade included, has returned; the next row can then match in this
    // same pass if its step has gone by.
    SceneState = row.state + 1;
  }
}

void Ending::RunSceneAction(const SceneRow& row) {
  switch (row.action) {
    case SceneAction::ToBlock: return FadeOutToBlock(row.until, row.arg);
    case SceneAction::NextPicture: return LoadNextPicture(row.arg);
    case SceneAction::PictureIn: return FadeInPicture(row.after, row.until);
  }
}

// The caption shows on the blank page 1.
void Ending::FadeOutToBlock(int until, int block) {
  FadeOut(until);
  platform.screen.SetScreenPages(std::nullopt, 1);
  ShowBlock(block);
}

// Loaded dark behind the caption, so the load is never seen.
void Ending::LoadNextPicture(int picture) {
  ShowPicture(picture);
  SetFade(0);
}

void Ending::FadeInPicture(int from, int until) {
  platform.screen.ClearScreen(ClearKind::Text);
  // The caption is cleared first, and the picture is still at fade 0 when its page returns.
  platform.screen.SetScreenPages(std::nullopt, 0);
  FadeIn(from, until);
  // The loop's last level can fall short of 1, and a late start skips the loop altogether.
  SetFade(1);
}

void Ending::FadeOut(int until) {
  // With until 41 the level is 1 at step 31, 0.5 at 36 and nears 0 at 41, so a late start begins
  // partly dark.
  const float base = static_cast<float>(10 * until);
  while (EndingStep < static_cast<float>(until)) {
    SetFade((base - 10 * EndingStep) / 100);
    platform.WaitEvents();
  }
}

void Ending::FadeIn(int from, int until) {
  const float base = static_cast<float>(10 * from);
  // Only EndingStep ends the wait, so it must advance while events are handled.
  while (EndingStep < static_cast<float>(until)) {
    SetFade((10 * EndingStep - base) / 100);
    platform.WaitEvents();
  }
}

void Ending::ShowBlock(int block) {
  CaptionTexts = {Texts[CaptionText(block, false)], Texts[CaptionText(block, true)]};
  platform.screen.ClearScreen(ClearKind::Text);
  PrintCentred(kCaptionRowA, CaptionTexts[0]);
  PrintCentred(kCaptionRowB, CaptionTexts[1]);
}

// Centred by bytes: a full-width character counts two.
void Ending::PrintCentred(int row, const std::string& sjis) {
  Screen& screen = platform.screen;
  screen.SetTextColour(7);
  screen.LocateText(row, (Screen::kColumns - static_cast<int>(sjis.size())) / 2);
  screen.PrintText(sjis, true);
}

}  // namespace veld
