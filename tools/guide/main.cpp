// veld-guide: the picture of "How to play". It plays a demo headless to a
// moment of play, takes the floor screen the display showed then, and draws
// it in a margin with a numbered, worded callout for each part, in the
// demo's language.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/guide/callouts.h"
#include "tools/guide/frame_capture.h"
#include "tools/guide/guide_picture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: veld-guide --demo DEMO --at SECONDS --out FILE.png [--dir GAME_DIR]\n"
    "Plays DEMO to SECONDS of machine time in a scratch copy of GAME_DIR (default:\n"
    "the build's game directory) and draws the floor screen shown then, with its\n"
    "callouts in the demo's language. The moment must show the map and the radar.\n";

struct Options {
  fs::path demo, out, dir = VELD_GAME_DIR;
  // Negative means that --at was not given: ToSeconds returns only values above 0, so ParseArgs
  // can test for it.
  double seconds = -1;
};

// Not derived from std::exception, so main can tell a bad command line from a failed run and print
// the usage text only for the former.
struct UsageError {
  std::string reason;
};

double ToSeconds(const std::string& text) {
  try {
    size_t used = 0;
    const double v = std::stod(text, &used);
    // The whole text must be the number: for "12.5s" std::stod stops after 4 of 5 characters, and
    // the value is refused. Text it cannot convert at all makes it throw, and both cases end in
    // the UsageError below.
    if (used == text.size() && v > 0) return v;
  } catch (const std::exception&) {}
  throw UsageError{"--at: not a time in seconds: " + text};
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  // Arguments are read as option and value pairs, so a repeated option keeps its last value.
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) throw UsageError{arg + " needs a value"};
    const std::string value = argv[i + 1];
    if (arg == "--demo")
      o.demo = value;
    else if (arg == "--at")
      o.seconds = ToSeconds(value);
    else if (arg == "--out")
      o.out = value;
    else if (arg == "--dir")
      o.dir = value;
    else
      throw UsageError{"unknown option " + arg};
  }
  if (o.demo.empty() || o.out.empty() || o.seconds < 0)
    throw UsageError{"--demo, --at and --out are required"};
  return o;
}

int Draw(const Options& o) {
  // The frame owns the screen that the calls below read by reference, so it has to stay alive
  // until the canvas is drawn.
  const veld::guide::Frame frame = veld::guide::CaptureFrame(o.demo, o.seconds, o.dir);
  const veld::guide::Canvas canvas = veld::guide::DrawGuide(
      *frame.screen, veld::guide::FindCallouts(*frame.screen, frame.language));
  std::string error;
  if (canvas.Save(o.out, error)) return 0;
  std::fprintf(stderr, "veld-guide: cannot write %s: %s\n", o.out.c_str(), error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Draw(ParseArgs(argc, argv));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "veld-guide: %s\n%s", e.reason.c_str(), kUsage);
    // Exit status 2 marks a usage error; a failed capture or save gives 1.
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veld-guide: %s\n", e.what());
    return 1;
  }
}
