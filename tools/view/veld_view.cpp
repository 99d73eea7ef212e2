// veld-view: draws one first-person view of a maze, as the game draws it,
// and saves what the display would show as a 640 x 400 PNG.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "platform/compose.h"
#include "platform/errors.h"
#include "platform/host/common/png.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// The command line becomes one Options value, which Render carries through a Game on a headless
// host. The order is fixed: tables and palette, maze, viewer and sprites, floor effects, then
// DrawView, after which the picture is read back from the platform's screen. The seed never
// reaches the game directly; it sets the host's clock, from which MakeMaze reseeds. Checks are
// spread along this path, so some bad values are found while parsing and others only once the maze
// stands.
constexpr const char* kUsage =
    "usage: veld-view --out FILE.png [--seed N [--start C,R] | --grid FILE] [--at X,Y]\n"
    "                 [--heading H] [--eye E] [--floor F] [--wall-mode 1|13]\n"
    "                 [--wall-colour GRB] [--sprite X,Y,LIFT,HEIGHT,SPRITE,KIND]...\n"
    "                 [--frames N] [--dir DIR] [--print-grid] [--zoom FILE.png]\n"
    "--seed N (0..255) carves the maze of a floor set up N seconds after midnight, from\n"
    "start cell C,R (default 0,0): a maze depends only on those seconds modulo 256, so\n"
    "the seeds give every maze there is. --grid reads 15 lines of 15 characters, the\n"
    "first line grid row 14 (+y, north), '#' a wall and anything else open\n"
    "(tools/view/grids has two). Without either the maze is that of seed 0. --at defaults\n"
    "to the centre of the start cell, --heading to 0, --eye to 20, --floor to 1,\n"
    "--wall-mode to 1 (paint; 13 is wireframe). --wall-colour is palette entry 13 as\n"
    "three hexadecimal digits G, R, B (default 073 for paint on floors 1 and 2, 0FF\n"
    "otherwise). Sprites come from VELDRAKE.DAT in DIR (default: the build's game\n"
    "directory). --zoom also writes the view's 201 x 200 pixels at twice the size.\n"
    "--frames runs the floor's wall and colour effects that many frames (default 1)\n"
    "before drawing: the rising walls of floors 5 and 6, the swirl and colour cycle of\n"
    "floor 7, the pulse of floors 2, 4 and 6.\n";

// The optional members keep "not given" apart from a value: --seed and --grid can be refused
// together, `at` can fall back to the start cell, and the wall colour can depend on mode and
// floor, which may come later on the command line.
struct Options {
  fs::path out;
  std::optional<int> seed;
  int start_c = 0, start_r = 0;
  std::optional<fs::path> grid;
  std::optional<std::vector<int>> at;
  int heading = 0, eye = 20, floor = 1, wall_mode = 1, frames = 1;
  std::optional<std::string> wall_colour;
  std::vector<std::vector<int>> sprites;
  fs::path dir = VELD_GAME_DIR;
  bool print_grid = false;
  std::optional<fs::path> zoom;
};

// Thrown for files that cannot be read or written as well as for bad arguments.
struct UsageError {
  std::string reason;
};

// std::stoi stops at the first character it cannot use, so `used` is compared with the whole
// length and "12x" is refused. Empty text and numbers too large for an int make stoi throw; the
// empty handler lets them fall through to the same error.
int ToInt(const std::string& text, const std::string& option) {
  try {
    size_t used = 0;
    int v = std::stoi(text, &used);
    if (used == text.size()) return v;
  } catch (const std::exception&) {}
  throw UsageError{option + ": not a whole number: " + text};
}

std::vector<int> IntList(const std::string& text, size_t count, const std::string& option) {
  std::vector<int> values;
  size_t from = 0;
  for (;;) {
    size_t comma = text.find(',', from);
    // For the last number `comma` is npos, and the huge length that results makes substr take the
    // rest of the text. An empty item, as in "5,,7", is refused by ToInt.
    values.push_back(ToInt(text.substr(from, comma - from), option));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (values.size() != count)
    throw UsageError{option + " wants " + std::to_string(count) + " numbers"};
  return values;
}

// Both ends are allowed. The value is handed back so that the check can sit inside an assignment.
int InRange(int v, int low, int high, const std::string& option) {
  if (v < low || v > high)
    throw UsageError{option + " must lie in " + std::to_string(low) + ".." + std::to_string(high)};
  return v;
}

// False means only that the name is unknown; a bad value throws. Giving an option again replaces
// its earlier value, except for --sprite, which adds one more sprite each time.
bool ReadOption(const std::string& arg, const std::string& value, Options& o) {
  if (arg == "--out")
    o.out = value;
  else if (arg == "--seed")
    o.seed = InRange(ToInt(value, arg), 0, 255, arg);
  else if (arg == "--grid")
    o.grid = fs::path(value);
  else if (arg == "--at")
    o.at = IntList(value, 2, arg);
  else if (arg == "--heading")
    o.heading = InRange(ToInt(value, arg), 0, 359, arg);
  else if (arg == "--eye")
    o.eye = ToInt(value, arg);
  else if (arg == "--floor")
    o.floor = InRange(ToInt(value, arg), 1, 7, arg);
  else if (arg == "--frames")
    o.frames = InRange(ToInt(value, arg), 1, 100000, arg);
  else if (arg == "--wall-colour")
    o.wall_colour = value;
  else if (arg == "--dir")
    o.dir = value;
  else if (arg == "--zoom")
    o.zoom = fs::path(value);
  else if (arg == "--sprite")
    o.sprites.push_back(IntList(value, 6, arg));
  else if (arg == "--start") {
    std::vector<int> cr = IntList(value, 2, arg);
    o.start_c = InRange(cr[0], 0, 6, arg);
    o.start_r = InRange(cr[1], 0, 6, arg);
  } else if (arg == "--wall-mode") {
    o.wall_mode = ToInt(value, arg);
    if (o.wall_mode != 1 && o.wall_mode != 13) throw UsageError{"--wall-mode is 1 or 13"};
  } else {
    return false;
  }
  return true;
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // This option takes no value, so it must be handled before the test for a following argument;
    // otherwise it would fail as the last word or swallow the next option.
    if (arg == "--print-grid") {
      o.print_grid = true;
      continue;
    }
    if (i + 1 >= argc) throw UsageError{arg + " needs a value"};
    if (!ReadOption(arg, argv[i + 1], o)) throw UsageError{"unknown option " + arg};
    // Steps over the value, which is taken whatever it looks like, so a negative number as in
    // "--eye -5" passes.
    ++i;
  }
  // These checks wait until every argument is read, so the order of the options does not matter.
  if (o.out.empty()) throw UsageError{"--out is required"};
  if (o.seed && o.grid) throw UsageError{"--seed or --grid, not both"};
  // SetViewer appends every sprite to the draw list, so the count is held to the list's size here.
  if (o.sprites.size() > veld::kDrawListSize) throw UsageError{"at most 28 sprites"};
  return o;
}

// The file's first line fills the highest row. A line that is too short leaves the rest of its row
// open, and extra characters or lines are ignored. Running out of lines throws.
void LoadGrid(const fs::path& path, veld::MazeModel& grid) {
  std::ifstream in(path);
  if (!in) throw UsageError{"cannot read " + path.string()};
  std::string line;
  for (int gy = veld::MazeModel::kMazeHigh; gy >= veld::MazeModel::kMazeLow; --gy) {
    if (!std::getline(in, line)) throw UsageError{path.string() + ": fewer than 15 lines"};
    for (int gx = 0; gx <= veld::MazeModel::kMazeHigh; ++gx)
      grid.Set(gx, gy, gx < static_cast<int>(line.size()) && line[gx] == '#' ? 1 : 0);
  }
}

// Cells hold their carving distance, not a wall.
void PrintGrid(const veld::MazeModel& grid) {
  // Rows go out from the highest down, the order LoadGrid reads, so the output has the form --grid
  // takes.
  for (int gy = veld::MazeModel::kMazeHigh; gy >= veld::MazeModel::kMazeLow; --gy) {
    for (int gx = 0; gx <= veld::MazeModel::kMazeHigh; ++gx)
      std::putchar(gx % 2 == 1 && gy % 2 == 1 ? '.' : grid(gx, gy) != 0 ? '#' : '.');
    std::putchar('\n');
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw UsageError{"--wall-colour wants three hexadecimal digits"};
}

int WallColour(const Options& o) {
  // A colour given by the user wins in any mode. The digits are passed on in the order G, R, B, so
  // "073" becomes PackedColour(0, 7, 3).
  std::string grb = o.wall_colour.value_or(o.wall_mode == 1 && o.floor <= 2 ? "073" : "0FF");
  if (grb.size() != 3) throw UsageError{"--wall-colour wants three hexadecimal digits"};
  return veld::PackedColour(HexDigit(grb[0]), HexDigit(grb[1]), HexDigit(grb[2]));
}

// The start-up tables, the sprites from the game's own file, and the wall
// colour over the base palette.
void BuildTables(veld::Game& g, const Options& o) {
  g.platform.system.SetDirectory(o.dir);
  g.LoadSpriteFile();
  g.BuildTables();
  // This comes after BuildTables so that the chosen colour is the one left in entry 13.
  g.platform.screen.SetPalette(13, WallColour(o));
}

void SetMaze(veld::Game& g, const Options& o) {
  // With a grid file --start carves nothing, but SetViewer still uses it for the default position.
  if (o.grid) {
    LoadGrid(*o.grid, g.MazeGrid);
  } else {
    // The maze reseeds from the clock, which the host started at the seed.
    g.MakeMaze(g.MazeGrid, static_cast<int16_t>(o.start_c), static_cast<int16_t>(o.start_r));
  }
}

void SetViewer(veld::Game& g, const Options& o) {
  // A cell is 100 units wide, so start cell 2,3 puts the viewer at 250,350. Seven cells a side
  // give the range 0..699 checked below.
  const std::vector<int> at =
      o.at.value_or(std::vector<int>{100 * o.start_c + 50, 100 * o.start_r + 50});
  g.PlayerX = static_cast<int16_t>(InRange(at[0], 0, 699, "--at"));
  g.PlayerY = static_cast<int16_t>(InRange(at[1], 0, 699, "--at"));
  g.PlayerHeading = static_cast<int16_t>(o.heading);
  g.EyeHeight = static_cast<int16_t>(o.eye);
  g.Floor = static_cast<int16_t>(o.floor);
  g.WallMode = static_cast<int16_t>(o.wall_mode);
  for (const std::vector<int>& s : o.sprites) {
    // One sprite is one index across the list's parallel arrays, so all six values must go to the
    // same `i`.
    const int i = g.DrawList.Append();
    g.DrawList.X[i] = static_cast<int16_t>(s[0]);
    g.DrawList.Y[i] = static_cast<int16_t>(s[1]);
    g.DrawList.Lift[i] = static_cast<int16_t>(s[2]);
    g.DrawList.Height[i] = static_cast<int16_t>(s[3]);
    // Image and kind are checked only here, so a bad one is reported after the maze has been made
    // and perhaps printed.
    g.DrawList.Sprite[i] = static_cast<int16_t>(InRange(s[4], 1, veld::kSprites, "--sprite"));
    g.DrawList.Kind[i] = static_cast<int16_t>(InRange(s[5], 1, 4, "--sprite"));
  }
}

// The view (rows 100..299, columns 219..421 with the side borders), each pixel
// doubled, in the middle of a black picture.
bool SaveZoomed(const veld::Screen& screen, const fs::path& path) {
  constexpr int kW = veld::Screen::kWidth, kH = veld::Screen::kHeight;
  std::vector<uint32_t> shown(kW * kH), zoomed(kW * kH, 0xFF000000);
  veld::ComposeRgba(screen, shown.data());
  // Twice 203 columns is 406, which leaves a margin of (640 - 406) / 2 = 117 on each side; twice
  // 200 rows fills the height, so y0 is 0.
  const int x0 = (kW - 2 * 203) / 2, y0 = (kH - 2 * 200) / 2;
  // Halving in whole numbers gives each source pixel two columns and two rows: x = 404 and 405
  // both read column 219 + 202 = 421, and y = 398 and 399 both read row 299.
  for (int y = 0; y < 2 * 200; ++y)
    for (int x = 0; x < 2 * 203; ++x)
      zoomed[(y0 + y) * kW + x0 + x] = shown[(100 + y / 2) * kW + 219 + x / 2];
  return veld::SaveRgbaPng(zoomed.data(), path);
}

void Render(const Options& o) {
  // The clock argument is the seed's seconds times 100, so seed 5 passes 500. It has to be set
  // before SetMaze runs, and no seed counts as 0.
  veld::HeadlessHost host(o.seed.value_or(0) * 100);
  veld::Platform platform(host);
  veld::Game g(platform);
  BuildTables(g, o);
  SetMaze(g, o);
  if (o.print_grid) PrintGrid(g.MazeGrid);
  // Brings the printed grid out ahead of the messages on stderr, which is not buffered.
  std::fflush(stdout);
  SetViewer(g, o);
  // The effects go by the floor, so SetViewer must have set it first. `frames` is at least 1, so
  // they run at least once before the view is drawn.
  for (int n = 0; n < o.frames; ++n) g.RunFloorEffects();
  g.DrawView();
  if (!veld::SaveScreenPng(platform.screen, o.out))
    throw UsageError{"cannot write " + o.out.string()};
  // The full picture is already saved by now, so a failure here still leaves it on disk.
  if (o.zoom && !SaveZoomed(platform.screen, *o.zoom))
    throw UsageError{"cannot write " + o.zoom->string()};
  // Goes to stderr so that stdout carries nothing but the grid.
  std::fprintf(stderr, "veld-view: deepest ring %d, %d spans\n", g.DeepestRing, g.SpanList.Count);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Parsing happens inside the try, so bad arguments reach the same handler as errors from
    // drawing.
    Render(ParseArgs(argc, argv));
    return 0;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "veld-view: %s\n%s", e.reason.c_str(), kUsage);
    return 2;
  } catch (const veld::FatalError& e) {
    // A stopped machine gives its error number without the usage text, and exit code 1 tells it
    // apart from the 2 above.
    std::fprintf(stderr, "veld-view: the machine stopped with error %d\n", e.code);
    return 1;
  }
}
