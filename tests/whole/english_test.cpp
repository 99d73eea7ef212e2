// The catalogues, whose every text has a Shift-JIS form and fills the cells
// of the original's text in every language; and playing in English: a whole
// game shows the Japanese game's screens with only the translated texts
// changed.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/program_screens.h"
#include "ending/ending_texts.h"
#include "game/core/game_texts.h"
#include "platform/error_texts.h"
#include "platform/sjis.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_rows.h"
#include "tests/support/whole_game.h"
#include "title/title_texts.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// --- The catalogues ----------------------------------------------------------

// One entry of any catalogue, as the tests read it: its text in each
// language, as written (UTF-8) and as shown (Shift-JIS).
struct Entry {
  std::array<std::string, kLanguageCount> utf8;
  std::array<std::string, kLanguageCount> sjis;
  int room;
  const std::string& In(Language language) const { return sjis[static_cast<size_t>(language)]; }
};

template <class Id, size_t N>
void AddEntries(const Catalogue<Id, N>& catalogue, std::vector<Entry>& out) {
  for (const CatalogueEntry<Id>& e : catalogue) {
    Entry& entry = out.emplace_back();
    entry.room = e.room;
    for (const LanguageRow& row : kLanguages) {
      const size_t i = static_cast<size_t>(row.language);
      entry.utf8[i] = e.text[row.language];
      entry.sjis[i] = Sjis(entry.utf8[i]);
    }
  }
}

const std::vector<Entry>& AllEntries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> all;
    AddEntries(kTitleCatalogue, all);
    AddEntries(kGameCatalogue, all);
    AddEntries(kEndingCatalogue, all);
    AddEntries(kSharedCatalogue, all);
    AddEntries(kErrorCatalogue, all);
    return all;
  }();
  return entries;
}

// A Shift-JIS byte is one cell, so a text's width is its length in bytes.
int Cells(const std::string& sjis) { return static_cast<int>(sjis.size()); }

// The marks English keeps: the key panel's arrows and triangle, the star,
// and the full-width Latin texts, which are English already.
bool KeptMark(const std::string& utf8) {
  static const std::vector<std::string> marks = {"←", "↑", "→", "↓", "△", "☆", "【", "】", "　"};
  for (const std::string& m : marks)
    if (utf8 == m) return true;
  // U+FF01..U+FF5E, the full-width forms of ASCII: EF BC 81 .. EF BD 9E.
  if (utf8.size() != 3 || static_cast<unsigned char>(utf8[0]) != 0xEF) return false;
  const unsigned c1 = static_cast<unsigned char>(utf8[1]), c2 = static_cast<unsigned char>(utf8[2]);
  return (c1 == 0xBC && c2 >= 0x81) || (c1 == 0xBD && c2 <= 0x9E);
}

// The Shift-JIS character at byte i is plain ASCII or a kept mark.
bool EnglishCharacter(const std::string& sjis, size_t i, size_t* length) {
  const auto b = static_cast<unsigned char>(sjis[i]);
  *length = IsSjisLead(b) ? 2 : 1;
  if (*length == 1) return b >= 0x20 && b < 0x7F;
  return KeptMark(Utf8(sjis.substr(i, 2)));
}

std::string FirstForeign(const std::string& sjis) {
  for (size_t i = 0, n = 0; i < sjis.size(); i += n)
    if (!EnglishCharacter(sjis, i, &n)) return Utf8(sjis.substr(i, n));
  return "";
}

// The first character the conversion to Shift-JIS replaces with "?" (one a
// byte), for code page 932 has no form of it; empty when there is none. No
// Shift-JIS character but "?" holds the byte "?".
std::string FirstWithoutShiftJis(std::string_view utf8) {
  for (size_t i = 0, n = 1; i < utf8.size(); i += n) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string_view c = utf8.substr(i, n);
    if (c != "?" && Sjis(c).find('?') != std::string::npos) return std::string(c);
  }
  return "";
}

TEST(Catalogues, EveryTextInEveryLanguageHasAShiftJisFormThatReadsBackAsWritten) {
  EXPECT_EQ(FirstWithoutShiftJis("Crème brûlée?"), "è");  // the check finds one
  for (const Entry& e : AllEntries())
    for (const LanguageRow& row : kLanguages) {
      const std::string& utf8 = e.utf8[static_cast<size_t>(row.language)];
      EXPECT_EQ(FirstWithoutShiftJis(utf8), "") << row.name << ": " << utf8;
      EXPECT_EQ(Utf8(e.In(row.language)), utf8) << row.name;
    }
}

TEST(Catalogues, EveryTranslationFillsTheCellsOfTheOriginalText) {
  for (const Entry& e : AllEntries()) {
    const std::string& original = e.In(kOriginalLanguage);
    for (const LanguageRow& row : kLanguages) {
      const std::string& text = e.In(row.language);
      const std::string shown = Utf8(original) + " / " + std::string(row.code) + ": " + Utf8(text);
      EXPECT_GE(Cells(text), Cells(original)) << shown;
      EXPECT_LE(Cells(text), Cells(original) + e.room) << shown;
    }
  }
}

TEST(Catalogues, EveryEnglishTextIsPlainEnglish) {
  for (const Entry& e : AllEntries())
    EXPECT_EQ(FirstForeign(e.In(Language::English)), "") << Utf8(e.In(Language::English));
}

// A text that may use the cells after it must still cover, in English, all
// of what its Japanese text covered: a shorter one would leave old letters.
TEST(Catalogues, TheWeaponNamesShareOneWidthSoEachCoversTheLast) {
  for (const LanguageRow& row : kLanguages) {
    const GameTexts& texts = TextsIn(kGameCatalogue, row.language);
    EXPECT_EQ(texts[GameText::Shotgun].size(), texts[GameText::MachineGun].size());
    EXPECT_EQ(texts[GameText::Shotgun].size(), texts[GameText::RocketGun].size());
  }
}

// --- A whole game in both languages ------------------------------------------

using Layer = std::array<TextCell, Screen::kRows * Screen::kColumns>;

struct Snapshot {
  uint64_t refresh;
  Layer cells;
};

Layer ReadLayer(const Screen& screen) {
  Layer layer;
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kColumns; ++c)
      layer[(r - 1) * Screen::kColumns + c - 1] = screen.Cell(r, c);
  return layer;
}

// A row's Shift-JIS bytes, one a column.
std::string RowBytes(const Layer& layer, int row) {
  std::string bytes;
  for (int c = 0; c < Screen::kColumns; ++c) {
    const TextCell& cell = layer[(row - 1) * Screen::kColumns + c];
    if (cell.part == 0) bytes += static_cast<char>(cell.code);
    if (cell.part == 1) bytes += static_cast<char>(cell.code >> 8);
    if (cell.part == 2) bytes += static_cast<char>(cell.code & 0xFF);
  }
  return bytes;
}

std::string Trim(const std::string& s, size_t* lead) {
  *lead = s.find_first_not_of(' ');
  if (*lead == std::string::npos) return "";
  return s.substr(*lead, s.find_last_not_of(' ') + 1 - *lead);
}

// A frame's edge, a key panel's mark or a key's digit, which a translated
// text leaves in its column.
bool FrameCell(const Layer& layer, const std::string& row, size_t column) {
  static const std::string kMarks = "←↑→↓△☆０１２３４５６７８９";
  const TextCell& cell = layer[column];
  const size_t c = column % Screen::kColumns;
  if (cell.part == 0) return row[c] == '#';
  return cell.part == 1 && kMarks.find(Utf8(row.substr(c, 2))) != std::string::npos;
}

// Compares one row of the two runs. Where the Japanese row shows a
// translated text, the English row must show its English text at the same
// column, over the Japanese text's cells and (for a text with room) blank
// ones, with the frame's edges and marks where they were; every other cell
// must be the same in both runs.
std::string CompareRow(const Layer& ja, const Layer& en, int row) {
  const std::string jr = RowBytes(ja, row), er = RowBytes(en, row);
  std::array<bool, Screen::kColumns> translated{};
  for (const Entry& e : AllEntries()) {
    const std::string& japanese = e.In(Language::Japanese);
    const std::string& english = e.In(Language::English);
    if (japanese == english) continue;
    size_t jl = 0, el = 0;
    const std::string jt = Trim(japanese, &jl), et = Trim(english, &el);
    if (jt.empty()) continue;
    for (size_t p = jr.find(jt); p != std::string::npos; p = jr.find(jt, p + 1)) {
      if (p < jl || ja[(row - 1) * Screen::kColumns + p].part == 2) continue;
      const size_t start = p - jl;
      if (er.compare(start + el, et.size(), et) != 0)
        return "no \"" + Utf8(et) + "\" at column " + std::to_string(start + el + 1);
      const size_t end =
          std::min<size_t>(Screen::kColumns, start + std::max(japanese.size(), english.size()));
      for (size_t c = start + japanese.size(); c < end; ++c)
        if (jr[c] != ' ') return "\"" + Utf8(et) + "\" covers column " + std::to_string(c + 1);
      for (size_t c = start; c < end; ++c) translated[c] = true;
    }
  }
  for (int c = 0; c < Screen::kColumns; ++c) {
    const size_t i = static_cast<size_t>((row - 1) * Screen::kColumns + c);
    const bool kept = !translated[c] || FrameCell(ja, jr, i);
    if (kept && !(ja[i] == en[i])) return "column " + std::to_string(c + 1) + " differs";
  }
  const std::string foreign = FirstForeign(er);
  if (!foreign.empty()) return "shows " + foreign;
  return "";
}

// At fixed points of floors 1 and 2 (counted in refreshes from the floor's
// set-up, well after its start screen; the same in both runs): the pause, the three settings pages
// answered as the run's own settings, and a death on floor 2, which the player continues.
class Interventions {
 public:
  bool Act(Platform& platform, Game& game) {
    if (game.Floor != floor_) {
      floor_ = game.Floor;
      count_ = 0;
    }
    ++count_;
    if (floor_ == 1) return OnFloorOne(platform);
    if (floor_ == 2 && count_ == 150 && game.PlayerHp > 0) game.PlayerHp = 0;
    return false;
  }

 private:
  bool OnFloorOne(Platform& platform) {
    struct Step {
      int at;
      const char* key;
    };
    // paint, hold-to-move, the fastest speed: what the run started with
    static constexpr Step kSteps[] = {{300, "p"}, {312, "x"}, {400, "s"},
                                      {415, "2"}, {430, "2"}, {445, "0"}};
    for (const Step& s : kSteps)
      if (count_ == s.at) platform.system.PushKey(s.key);
    // The player waits meanwhile, and a while before, so that no key of its
    // own is waiting to end the pause at once.
    return count_ >= 280 && count_ <= 450;
  }

  int floor_ = 0;
  int count_ = 0;
};

struct LanguageRun {
  test::WholeGameRun run;
  std::vector<Snapshot> snapshots;  // the text layer at every change
  std::string last_row;             // row 1 at the end, UTF-8
};

LanguageRun PlayIn(Language language) {
  test::TempDir dir(RowOf(language).name);
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM" || name == "VELDRAKE.DAT")
      fs::copy_file(e.path(), dir / name);
  }
  dir.Put("VELDRAKE.CFG", "1\r\n1\r\n0\r\n0\r\n");
  HeadlessHost host(4321000);
  Platform platform(host);
  platform.language = language;
  LanguageRun out;
  Interventions interventions;
  uint64_t refresh = 0;
  test::WholeGameHooks hooks;
  hooks.watch = [&](const Platform& p) {
    ++refresh;
    Layer layer = ReadLayer(p.screen);
    if (out.snapshots.empty() || !(out.snapshots.back().cells == layer))
      out.snapshots.push_back({refresh, layer});
  };
  hooks.intervene = [&](Platform& p, Game& g) { return interventions.Act(p, g); };
  out.run = test::PlayWholeGame(dir.Path(), host, platform, 3600, hooks);
  out.snapshots.push_back({refresh + 1, ReadLayer(platform.screen)});
  out.last_row = Utf8(test::RowText(platform.screen, 1));
  return out;
}

// The layer each run showed at each refresh where either changed.
template <class F>
void ForEachMoment(const LanguageRun& ja, const LanguageRun& en, F f) {
  size_t i = 0, k = 0;
  while (i < ja.snapshots.size() && k < en.snapshots.size()) {
    f(ja.snapshots[i], en.snapshots[k]);
    const uint64_t next_ja = i + 1 < ja.snapshots.size() ? ja.snapshots[i + 1].refresh : UINT64_MAX;
    const uint64_t next_en = k + 1 < en.snapshots.size() ? en.snapshots[k + 1].refresh : UINT64_MAX;
    if (next_ja == UINT64_MAX && next_en == UINT64_MAX) break;
    if (next_ja <= next_en) ++i;
    if (next_en <= next_ja) ++k;
  }
}

bool Shows(const Layer& layer, const std::string& sjis) {
  for (int r = 1; r <= Screen::kRows; ++r)
    if (RowBytes(layer, r).find(sjis) != std::string::npos) return true;
  return false;
}

TEST(EnglishGame, AWholeGameShowsTheJapaneseScreensWithOnlyTheTextsTranslated) {
  const LanguageRun ja = PlayIn(Language::Japanese);
  const LanguageRun en = PlayIn(Language::English);

  for (const LanguageRun* run : {&ja, &en}) {
    EXPECT_EQ(run->run.result.how, ShellResult::How::Ended);
    EXPECT_GE(run->run.floors_reached, 7);
    EXPECT_GE(run->run.deaths, 1);
    EXPECT_EQ(run->run.scene_state, 10);
  }
  EXPECT_EQ(en.run.started, ja.run.started);
  EXPECT_EQ(en.run.refreshes, ja.run.refreshes);
  EXPECT_EQ(ja.last_row, "おつかれさまでした...。");
  EXPECT_EQ(en.last_row, "Good work. Thank you...");

  int failures = 0;
  ForEachMoment(ja, en, [&](const Snapshot& j, const Snapshot& e) {
    for (int row = 1; row <= Screen::kRows && failures < 10; ++row) {
      const std::string why = CompareRow(j.cells, e.cells, row);
      if (why.empty()) continue;
      ++failures;
      ADD_FAILURE() << "refresh " << e.refresh << ", row " << row << ": " << why
                    << "\n ja: " << Utf8(RowBytes(j.cells, row))
                    << "\n en: " << Utf8(RowBytes(e.cells, row));
    }
  });

  // The run saw every screen it was meant to: the pause, the three settings
  // pages, the death and its question, a caption of the credits.
  const GameTexts& texts = TextsIn(kGameCatalogue, Language::English);
  for (const std::string& sjis :
       {texts[GameText::Paused], texts[GameText::WallTitle], texts[GameText::KeyTitle],
        texts[GameText::SpeedTitle], texts[GameText::GameOver], texts[GameText::Continue],
        texts[GameText::KeysTitle], texts[GameText::Slowdown],
        TextsIn(kEndingCatalogue, Language::English)[EndingText::Block1A]}) {
    bool seen = false;
    for (const Snapshot& s : en.snapshots) seen = seen || Shows(s.cells, sjis);
    EXPECT_TRUE(seen) << Utf8(sjis);
  }
}

}  // namespace
}  // namespace veld
