#include "tools/guide/callouts.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "game/core/colours.h"
#include "platform/sjis.h"

namespace veld::guide {
namespace {

// Where the floor screen puts its parts (text rows and columns are 1-based,
// a cell 8 x 16 pixels).
constexpr int kCellWidth = 8, kCellHeight = 16;
constexpr int kSlowdownRow = 1;
constexpr int kFloorRow = 4, kFloorColumn = 34;
constexpr int kPanelTopRow = 8, kPanelBottomRow = 18;
constexpr int kMapFirstRow = 9, kMapLastRow = 17, kMapFirstColumn = 5, kMapLastColumn = 26;
constexpr int kWeaponRow = 20, kWeaponColumn = 33;
constexpr int kCommandRow = 25, kCommandColumn = 21;
constexpr Area kHealthBar{220, 69, 420, 89};
constexpr Area kRadar{454, 136, 582, 264};  // its viewport, framed round in colour 15
constexpr Spot kRadarCentre{518, 200};
constexpr Area kCrosshair{310, 189, 330, 209};
constexpr int kRadarFrameRight = 608;  // the last '#' of the radar frame's top line
constexpr int kMapFrameLeft = 32;      // its first '#'
constexpr int kBetweenPanels = 214;    // the black gap between the map and the view

int RowMiddle(int row) { return (row - 1) * kCellHeight + kCellHeight / 2; }
int ColumnLeft(int column) { return (column - 1) * kCellWidth; }

bool Blank(const TextCell& cell) { return cell.code == ' ' || cell.code == 0x8140; }

// The pixels of what is printed on `row` from `column` on, up to its last
// character.
Area PrintedText(const Screen& s, int row, int column) {
  int end = ColumnLeft(column);
  for (int c = column; c <= Screen::kColumns; ++c)
    if (!Blank(s.Cell(row, c))) end = ColumnLeft(c + 1);
  const int top = (row - 1) * kCellHeight;
  return {ColumnLeft(column), top, end - 1, top + kCellHeight - 1};
}

uint16_t FullWidthCode(std::string_view utf8) {
  const std::string sjis = Sjis(utf8);
  return static_cast<uint16_t>(static_cast<unsigned char>(sjis[0]) << 8 |
                               static_cast<unsigned char>(sjis[1]));
}

// The 16 x 16 pixels of a full-width map mark.
Area FindMapMark(const Screen& s, std::string_view mark) {
  const uint16_t code = FullWidthCode(mark);
  for (int row = kMapFirstRow; row <= kMapLastRow; ++row)
    for (int c = kMapFirstColumn; c <= kMapLastColumn; ++c)
      if (s.Cell(row, c).code == code && s.Cell(row, c).part == 1) {
        const int x = ColumnLeft(c), y = (row - 1) * kCellHeight;
        return {x, y, x + 2 * kCellWidth - 1, y + kCellHeight - 1};
      }
  throw std::runtime_error("the frame's map shows no " + std::string(mark) +
                           ": choose a moment after the map is found");
}

bool ShowsRadar(const Screen& s) {
  const int page = s.VisiblePage();
  return s.Pixel(page, kRadar.x0 - 1, kRadar.y0 - 1) == kFrameColour &&
         s.Pixel(page, kRadar.x1 + 1, kRadar.y1 + 1) == kFrameColour &&
         s.Pixel(page, kRadarCentre.x, kRadar.y0 - 1) == kFrameColour;
}

// A creature (kMarkColour) or an item (kFrameColour) on the radar is a 5 x 5 square; walls, the
// cross and the pulse are lines, and shots 3 x 3.
bool SquareAt(const Screen& s, int x, int y, int colour) {
  const int page = s.VisiblePage();
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (s.Pixel(page, x + dx, y + dy) != colour) return false;
  return true;
}

std::optional<Spot> FindRadarSquare(const Screen& s, int colour) {
  for (int y = kRadar.y0 + 2; y <= kRadar.y1 - 2; ++y)
    for (int x = kRadar.x0 + 2; x <= kRadar.x1 - 2; ++x)
      if (SquareAt(s, x, y, colour)) return Spot{x, y};
  return std::nullopt;
}

Area RingRound(Spot c, int half) { return {c.x - half, c.y - half, c.x + half, c.y + half}; }
Area Widened(Area a, int by) { return {a.x0 - by, a.y0 - by, a.x1 + by, a.y1 + by}; }
Spot LeftMiddle(Area a) { return {a.x0, (a.y0 + a.y1) / 2}; }
Spot RightMiddle(Area a) { return {a.x1, (a.y0 + a.y1) / 2}; }

struct Words {
  std::array<const char*, 2> english, japanese;  // a second line or nullptr
};

// The labels, by callout number (index 0 unused).
constexpr std::array<Words, 14> kWords{{
    {},
    {{"Lag: 0 is", "full speed"}, {"処理の遅れ", "0なら正常"}},
    {{"Floor, 1-7", nullptr}, {"今の階", "(全7階)"}},
    {{"Map: lasts", "this floor"}, {"地図:この階", "だけ有効"}},
    {{"Ｇ: the goal", "(next floor)"}, {"Ｇ:ゴール", "(次の階へ)"}},
    {{"☆: you", nullptr}, {"☆:自分", nullptr}},
    {{"Sight: you", "can fire"}, {"照準:撃てる", "時に出る"}},
    {{"Weapon in", "hand"}, {"使用中の武器", nullptr}},
    {{"Command", "keys"}, {"コマンド", nullptr}},
    {{"Health:", "0 to 100"}, {"体力", "回復は+50"}},
    {{"Radar: kept", "all game"}, {"レーダー", "(以後ずっと)"}},
    {{"Centre: you,", "facing up"}, {"中心が自分", "(上が前方)"}},
    {{"Yellow:", "creature"}, {"黄:敵", nullptr}},
    {{"Green: item", nullptr}, {"緑:アイテム", nullptr}},
}};

// A callout whose line runs level from the picture's edge to its target.
Callout Make(int number, Side side, Spot target, Language language) {
  Callout c;
  c.number = number;
  c.side = side;
  c.target = target;
  c.lane = target.y;
  const Words& w = kWords[static_cast<size_t>(number)];
  for (const char* line : language == Language::Japanese ? w.japanese : w.english)
    if (line) c.lines.emplace_back(line);
  return c;
}

// One that runs level at `lane` as far as `bend_x`, then turns to the target.
Callout Bent(Callout c, int lane, int bend_x) {
  c.lane = lane;
  c.bend_x = bend_x;
  return c;
}

Callout Ringed(Callout c, Area ring) {
  c.ring = ring;
  return c;
}

// The gap between two text rows nearest to y, where a line crosses the
// panels' frames between their characters.
int RowGap(int y) { return (y + kCellHeight / 2) / kCellHeight * kCellHeight; }

// A map mark, reached along the gap above its text row.
Callout MapMark(int number, Area mark, Language language) {
  const Area ring = Widened(mark, 2);
  return Ringed(Bent(Make(number, Side::Left, LeftMiddle(ring), language), mark.y0, ring.x0 - 6),
                ring);
}

// The radar's squares are reached from below the radar, up through a gap
// between two characters of its frame: the one furthest right on the
// highest lane, so that no two lines cross.
void AddRadarSquares(std::vector<Callout>& out, const Screen& s, Language language) {
  struct Found {
    int number;
    Spot square;
  };
  std::vector<Found> found;
  for (const auto& [number, colour] : {std::pair{12, kMarkColour}, std::pair{13, kFrameColour}})
    if (const std::optional<Spot> square = FindRadarSquare(s, colour))
      found.push_back({number, *square});  // none may be near the player at this moment
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.square.x > b.square.x; });
  int lane = RowMiddle(kWeaponRow - 1);
  for (const Found& f : found) {
    const Area ring = RingRound(f.square, 5);
    const int gap_x = (f.square.x + kCellWidth / 2) / kCellWidth * kCellWidth;
    out.push_back(
        Ringed(Bent(Make(f.number, Side::Right, {gap_x, ring.y1}, language), lane, gap_x), ring));
    lane += kCellHeight;
  }
}

// A line of text, ringed and reached from the side.
Callout TextCallout(int number, Side side, Area text, Language language) {
  const Area ring = Widened(text, 2);
  return Ringed(
      Make(number, side, side == Side::Left ? LeftMiddle(ring) : RightMiddle(ring), language),
      ring);
}

}  // namespace

std::vector<Callout> FindCallouts(const Screen& s, Language language) {
  if (!ShowsRadar(s))
    throw std::runtime_error("the frame shows no radar: choose a moment after the radar is found");
  const Area goal = FindMapMark(s, "Ｇ");
  const Area you = FindMapMark(s, "☆");
  std::vector<Callout> out;
  out.push_back(TextCallout(1, Side::Left, PrintedText(s, kSlowdownRow, 1), language));
  out.push_back(TextCallout(2, Side::Left, PrintedText(s, kFloorRow, kFloorColumn), language));
  out.push_back(Make(3, Side::Left, {kMapFrameLeft - 3, RowMiddle(kPanelTopRow)}, language));
  out.push_back(MapMark(4, goal, language));
  out.push_back(MapMark(5, you, language));
  // The sight is reached along the gap under the map's last row, then beside the view.
  out.push_back(Bent(Make(6, Side::Left, {kCrosshair.x0 - 2, kCrosshair.y1 + 2}, language),
                     kPanelBottomRow * kCellHeight, kBetweenPanels));
  out.push_back(TextCallout(7, Side::Left, PrintedText(s, kWeaponRow, kWeaponColumn), language));
  out.push_back(TextCallout(8, Side::Left, PrintedText(s, kCommandRow, kCommandColumn), language));
  out.push_back(Make(9, Side::Right, RightMiddle(Widened(kHealthBar, 2)), language));
  out.push_back(Make(10, Side::Right, {kRadarFrameRight + 3, RowMiddle(kPanelTopRow)}, language));
  out.push_back(Bent(Make(11, Side::Right, {kRadarCentre.x + 3, kRadarCentre.y - 3}, language),
                     RowGap(kRadarCentre.y) - 2 * kCellHeight, kRadar.x1 + 6));
  AddRadarSquares(out, s, language);
  return out;
}

}  // namespace veld::guide
