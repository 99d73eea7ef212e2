// The ending's start-up, music handler, fades and finale.
#include "ending/ending.h"

#include "data/config.h"
#include "data/music_chunk.h"
#include "data/program_screens.h"
#include "platform/platform.h"
#include "platform/rounding.h"

namespace veld {
namespace {

constexpr int kFirstPicture = 3;
constexpr int kWhite = PackedColour(15, 15, 15);  // 4095
constexpr float kSecondsPerDay = 24 * 60 * 60;

// A component scaled by the fade factor. The product of a 4-bit component and
// a single-precision factor is exact in double, so it is rounded from its
// exact value (15 x 0.9 lies just below 13.5).
int Scaled(int component, float f) {
  return RoundHalfEven(static_cast<double>(component) * static_cast<double>(f));
}

}  // namespace

Ending::Ending(Platform& p) : platform(p), Texts(TextsIn(kEndingCatalogue, p.language)) {
  scratch_.reserve(kChunkLength * 2);
}

std::unique_ptr<Program> MakeEndingProgram(Platform& platform) {
  return std::make_unique<Ending>(platform);
}

void Ending::Run() {
  StartUp();
  for (;;) {
    RunScenePass();
    if (MusicDone != 0) Finale();
    platform.WaitEvents();
  }
}

void Ending::StartUp() {
  CheckLaunchFlag();
  SetUpScreen();
  LoadMusicChunks(platform.system, MusicChunks);
  EndingStep = 0;
  MusicDone = 0;
  Music& music = platform.music;
  music.PlayMusic("t120l8");
  music.OnMusicQueueLow(1, [this] { PlayNextChunk(); });
  FadeInFirstPicture();
  StartMusic();
  SceneState = 0;
}

// The ending runs only when the game handed over with kLaunchEnding.
void Ending::CheckLaunchFlag() {
  System& system = platform.system;
  Config config = ReadConfig(system);
  if (config.LaunchFlag != kLaunchEnding) system.RunProgram(kTitleProgram);
  config.LaunchFlag = kLaunchNone;
  WriteConfig(system, config);
}

// Every picture goes into page 0; page 1 stays blank behind the captions.
void Ending::SetUpScreen() {
  Screen& screen = platform.screen;
  screen.SetColourMode(3);
  screen.SetScreenPages(1, 1);
  screen.SetWindow(0, 0, 639, 399, true);
  screen.SetScreenPages(0, 0);
  screen.SetWindow(0, 0, 639, 399, true);
  screen.ClearScreen(ClearKind::All);
  screen.ResetViewport();
}

// Loaded behind the blank page, shown dark, then ten steps of an eighth of a
// second up to 0.9: the single-precision sum passes 1 after 0.90000010.
void Ending::FadeInFirstPicture() {
  Screen& screen = platform.screen;
  screen.SetScreenPages(std::nullopt, 1);
  ShowPicture(kFirstPicture);
  SetFade(0);
  screen.SetScreenPages(std::nullopt, 0);
  for (float f = 0; f <= 1; f += 0.1f) {
    platform.music.PlayMusic("mfp16");
    SetFade(f);
  }
}

// The short rest's start runs the handler for the first time.
void Ending::StartMusic() {
  platform.music.MusicEventOn();
  platform.music.PlayMusic("mb p64");
}

// The tunes in order, each chunk once: steps 0..254, the last being chunk 63
// of tune 4.
void Ending::PlayNextChunk() {
  if (EndingStep < static_cast<float>(kChunksPlayed)) {
    const int step = static_cast<int>(EndingStep);
    const std::string& chunk = MusicChunks[step / kChunksPerTune + 1][step % kChunksPerTune + 1];
    PlayMusicChunk(platform.music, chunk, scratch_);
    EndingStep += 1;
  } else {
    MusicDone = 1;
  }
}

void Ending::SetFade(float f) {
  for (int i = 0; i < 16; ++i) {
    const PaletteEntry& c = PictureColours[i];
    platform.screen.SetPalette(i, PackedColour(Scaled(c.G, f), Scaled(c.R, f), Scaled(c.B, f)));
  }
}

void Ending::ShowPicture(int n) {
  if (n < 1 || n > kPictures) return;
  for (int i = 0; i < 16; ++i) {
    const PaletteEntry& c = kPicturePalettes[n][i];
    PictureColours[i] = c;
    platform.screen.SetPalette(i, c.Packed());
  }
  for (const PlaneFileKind& kind : kPlaneFiles)
    LoadPlaneFile(platform, PlaneFileName(n, kind.suffix));
}

// The congratulation appears as the white background darkens to black; then
// a key or five seconds, the cleared screen and the farewell.
void Ending::Finale() {
  Screen& screen = platform.screen;
  Music& music = platform.music;
  music.MusicEventOff();
  screen.ClearScreen(ClearKind::Text);
  screen.SetPalette(0, kWhite);
  screen.SetTextColour(7);
  screen.LocateText(12, 25);
  screen.PrintText(Texts[EndingText::Congratulation], false);
  for (int s = 15; s >= 0; --s) {
    music.PlayMusic("t255 mf p64");
    screen.SetPalette(0, s * 273);
  }
  music.MusicEventOff();
  WaitForKeyOrTimeout();
  SayFarewell(platform);
}

// Keys typed during the show are still waiting and end the wait at once. A
// time of day below the start has passed midnight and counts on from there.
void Ending::WaitForKeyOrTimeout() {
  System& system = platform.system;
  const float t0 = system.ReadTimer();
  for (;;) {
    if (!system.ReadKey().empty()) return;
    float now = system.ReadTimer();
    if (now < t0) now += kSecondsPerDay;
    if (now > t0 + kFinalWaitSeconds) return;
    platform.WaitEvents();
  }
}

}  // namespace veld
