// The text layer: printing, the number form, full-width characters, running
// past column 80, scrolling inside the text window, and full-width forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "platform/font.h"
#include "platform/screen.h"
#include "platform/sjis.h"

namespace veld {
namespace {

// Each test gets a fresh Screen, prints to it and reads cells back as text. Rows and columns count
// from 1, so the top left is row 1, column 1.
class TextTest : public ::testing::Test {
 protected:
  // Must stay declared before s: members are initialised in this order, and s binds to the object
  // that owned holds.
  std::unique_ptr<Screen> owned = std::make_unique<Screen>();
  Screen& s = *owned;

  // Row as characters, '.' for a blank, '[' and ']' for the halves of a
  // full-width character.
  std::string Row(int row, int from = 1, int to = Screen::kColumns) const {
    // A full-width character keeps its two-byte code in both cells, too wide for a char, so its
    // halves are drawn as brackets by part. Part 0 is a one-cell character and goes out as its own
    // byte.
    std::string out;
    for (int c = from; c <= to; ++c) {
      const TextCell& cell = s.Cell(row, c);
      out += cell.part == 1 ? '[' : cell.part == 2 ? ']' : cell.code == ' ' ? '.' : char(cell.code);
    }
    return out;
  }
  void Print(int row, int col, const std::string& sjis, bool line_end = false) {
    s.LocateText(row, col);
    s.PrintText(sjis, line_end);
  }
};

TEST_F(TextTest, PrintsAtTheCursorInTheTextColour) {
  s.SetTextColour(2);
  Print(3, 5, "AB");
  s.SetTextColour(6);
  s.PrintText("C", false);
  EXPECT_EQ(Row(3, 4, 8), ".ABC.");
  EXPECT_EQ(s.Cell(3, 5).colour, 2);
  EXPECT_EQ(s.Cell(3, 7).colour, 6);
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorColumn(), 8);
  // Empty text with a line end still moves the cursor, here from row 3, column 8 to the start of
  // row 4.
  s.PrintText("", true);
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST_F(TextTest, CellsNotReachedAreUnchangedAndBlanksErase) {
  Print(2, 1, "ABCDEFGH");
  // Blanks are written like any other character, so C and D go while their neighbours stay.
  Print(2, 3, "  ");
  EXPECT_EQ(Row(2, 1, 9), "AB..EFGH.");
}

TEST_F(TextTest, NumberForm) {
  struct Case {
    long value;
    const char* text;
  };
  // A number takes a sign place, blank unless negative, then its digits and one trailing blank.
  // LONG_MIN has no fixed text because the width of long differs between platforms; it also has no
  // positive counterpart in a long.
  for (const Case& c : {Case{5, " 5 "}, Case{-12, "-12 "}, Case{0, " 0 "}, Case{32767, " 32767 "},
                        Case{LONG_MIN, nullptr}}) {
    // With no window set this homes the cursor to row 1, column 1, so each number starts there and
    // no digits of a longer one before it remain.
    s.ClearScreen(ClearKind::Text);
    s.PrintNumber(c.value, false);
    const std::string expected = c.text ? c.text : std::to_string(LONG_MIN) + " ";
    std::string shown = expected;
    std::replace(shown.begin(), shown.end(), ' ', '.');
    EXPECT_EQ(Row(1, 1, int(expected.size())), shown) << c.value;
    EXPECT_EQ(s.CursorColumn(), 1 + int(expected.size()));
  }
}

TEST_F(TextTest, FullWidthCharacterSpansTwoCells) {
  const std::string star = Sjis("☆");
  Print(5, 10, "A" + star + "B");
  EXPECT_EQ(Row(5, 10, 13), "A[]B");
  // The lead byte is the high half of the code. The uint8_t casts are needed because a signed char
  // above 0x7F would fill the upper bits with ones.
  const uint16_t code = uint16_t(uint8_t(star[0]) << 8 | uint8_t(star[1]));
  EXPECT_EQ(s.Cell(5, 11).code, code);
  EXPECT_EQ(s.Cell(5, 12).code, code);
  EXPECT_EQ(s.CursorColumn(), 14);
}

TEST_F(TextTest, HalfWidthKatakanaTakesOneCell) {
  // In Shift JIS these are the single bytes 0xB1 and 0xB2, so they must not be taken for lead
  // bytes.
  Print(1, 1, Sjis("ｱｲ"));
  EXPECT_EQ(s.Cell(1, 1).code, 0xB1);
  EXPECT_EQ(s.Cell(1, 1).part, 0);
  EXPECT_EQ(s.Cell(1, 2).code, 0xB2);
  EXPECT_EQ(s.CursorColumn(), 3);
}

TEST_F(TextTest, LeadByteWithoutAValidTrailIsASingleCell) {
  // The bytes are 82 20 41 82. A blank can't be a trail byte, so the first 82 stands alone and the
  // blank is still printed; the last 82 has nothing after it. Four bytes fill four cells.
  Print(1, 1, std::string("\x82 A\x82", 4));
  EXPECT_EQ(s.Cell(1, 1).code, 0x82);
  EXPECT_EQ(s.Cell(1, 1).part, 0);
  EXPECT_EQ(Row(1, 2, 3), ".A");
  EXPECT_EQ(s.Cell(1, 4).code, 0x82);
  EXPECT_EQ(s.CursorColumn(), 5);
}

TEST_F(TextTest, OverwritingHalfAFullWidthCharacterBlanksTheOtherHalf) {
  const std::string kana = Sjis("アイ");
  Print(1, 1, kana);
  // The characters lie in columns 1-2 and 3-4. A half left behind would be a cell without its
  // partner, so column 1 turns blank.
  Print(1, 2, "x");  // right half of the first
  EXPECT_EQ(Row(1, 1, 4), ".x[]");
  Print(1, 3, "y");  // left half of the second
  EXPECT_EQ(Row(1, 1, 4), ".xy.");
  Print(2, 1, kana);
  // Columns 2 and 3 take one half from each old character, which leaves columns 1 and 4 to be
  // blanked.
  Print(2, 2, Sjis("ウ"));  // straddles both
  EXPECT_EQ(Row(2, 1, 4), ".[].");
}

TEST_F(TextTest, FullWidthAtColumn79FillsTheRow) {
  Print(7, 79, Sjis("Ｇ"));
  EXPECT_EQ(Row(7, 78, 80), ".[]");
  EXPECT_EQ(s.CursorRow(), 7);
  // Column 81 means the row is full and the move down is still pending; it happens only when more
  // text or a line end follows.
  EXPECT_EQ(s.CursorColumn(), 81);
  EXPECT_EQ(Row(8, 1, 2), "..");
}

TEST_F(TextTest, FullWidthAtColumn80StartsTheNextRow) {
  Print(7, 80, "Z");
  // One cell is left but two are needed, so the character moves down whole and the Z already in
  // column 80 is kept.
  Print(7, 80, Sjis("Ｇ"));
  EXPECT_EQ(Row(7, 80, 80), "Z");
  EXPECT_EQ(Row(8, 1, 3), "[].");
  EXPECT_EQ(s.CursorRow(), 8);
  EXPECT_EQ(s.CursorColumn(), 3);
}

TEST_F(TextTest, TextPastColumn80ContinuesOnTheNextRow) {
  Print(3, 78, "ABCDE");
  EXPECT_EQ(Row(3, 78, 80), "ABC");
  EXPECT_EQ(Row(4, 1, 3), "DE.");
  EXPECT_EQ(s.CursorColumn(), 3);
}

TEST_F(TextTest, RowFilledToColumn80MovesDownOnceWithLineEnd) {
  // The full row leaves the cursor at column 81, and the line end then makes the one move to row
  // 4. Wrapping at once would have ended on row 5.
  Print(3, 1, std::string(80, '#'), true);
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorColumn(), 1);
  // Ending exactly at the bottom right does not scroll by itself.
  Print(25, 1, std::string(80, '='));
  EXPECT_EQ(Row(3, 1, 1), "#");
  EXPECT_EQ(Row(25, 80, 80), "=");
  EXPECT_EQ(s.CursorColumn(), 81);
}

TEST_F(TextTest, LineEndOnTheWindowBottomScrollsOnlyTheWindow) {
  // Row 1 gets A and row 25 gets Y, so a letter tells which row a line came from.
  for (int r = 1; r <= 25; ++r) Print(r, 1, std::string(1, char('A' + r - 1)));
  s.SetTextWindow(5, 7);
  // Row 7 holds "G.[]" when the line end scrolls rows 5 to 7: E is lost, F and G move up one, and
  // row 7 is blanked. D and H lie outside the window and stay.
  Print(7, 3, Sjis("ア"), true);
  EXPECT_EQ(Row(4, 1, 1), "D");
  EXPECT_EQ(Row(5, 1, 1), "F");
  EXPECT_EQ(Row(6, 1, 4), "G.[]");
  EXPECT_EQ(Row(7, 1, 4), "....");
  EXPECT_EQ(Row(8, 1, 1), "H");
  EXPECT_EQ(s.CursorRow(), 7);
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST_F(TextTest, LineEndAboveTheWindowMovesDownAndBelowStaysOnTheLastRow) {
  s.SetTextWindow(10, 12);
  Print(3, 1, "a", true);
  EXPECT_EQ(s.CursorRow(), 4);
  // Row 25 is below the window and has no row under it, so the cursor returns to column 1 and
  // nothing scrolls.
  Print(25, 1, "b", true);
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(Row(25, 1, 1), "b");
}

TEST_F(TextTest, WholeScreenScrollsAtRow25) {
  Print(1, 1, "top");
  Print(25, 1, "end", true);
  EXPECT_EQ(Row(24, 1, 3), "end");
  EXPECT_EQ(Row(25, 1, 3), "...");
  EXPECT_EQ(Row(1, 1, 3), "...");
}

TEST_F(TextTest, ClearTextBlanksTheWindowRowsAndHomesToItsTop) {
  for (int r = 1; r <= 25; ++r) Print(r, 1, "x");
  s.SetTextWindow(4, 6);
  s.ClearScreen(ClearKind::Text);
  EXPECT_EQ(Row(3, 1, 1), "x");
  EXPECT_EQ(Row(4, 1, 1), ".");
  EXPECT_EQ(Row(6, 1, 1), ".");
  EXPECT_EQ(Row(7, 1, 1), "x");
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorColumn(), 1);
  // Without arguments the window is the whole screen again, so the next clear reaches row 25.
  s.SetTextWindow();
  s.ClearScreen(ClearKind::Text);
  EXPECT_EQ(Row(25, 1, 1), ".");
}

TEST_F(TextTest, ToFullWidth) {
  struct Case {
    const char* half;
    const char* full;
  };
  // The voiced mark stays a character of its own and isn't merged with the kana before it. Text
  // that is already full-width passes through unchanged.
  for (const Case& c :
       {Case{"7", "７"}, Case{"FLOOR 3", "ＦＬＯＯＲ　３"}, Case{"a-z", "ａ－ｚ"},
        Case{"ｱｲｳﾞ", "アイウ゛"}, Case{"ＲＡＤＡＲ x", "ＲＡＤＡＲ　ｘ"}, Case{"", ""}}) {
    EXPECT_EQ(Utf8(Screen::ToFullWidth(Sjis(c.half))), c.full) << c.half;
  }
}

TEST_F(TextTest, EveryPrintableSingleByteHasAFullWidthFormWithAGlyph) {
  for (int b = 0x20; b <= 0xDF; ++b) {
    // 0x7F to 0xA0 holds a control code, lead bytes and unassigned values, none of them a
    // printable single byte.
    if (b > 0x7E && b < 0xA1) continue;
    const std::string full = Screen::ToFullWidth(std::string(1, char(b)));
    ASSERT_EQ(full.size(), 2u) << std::hex << b;
    const uint16_t code = uint16_t(uint8_t(full[0]) << 8 | uint8_t(full[1]));
    EXPECT_TRUE(HasFullWidthGlyph(code)) << std::hex << b << " -> " << code;
    // 0x8140 is the full-width blank; any other byte mapped to it would vanish from the screen
    // without failing the glyph check.
    if (b > 0x20) {
      EXPECT_NE(code, 0x8140) << std::hex << b;  // only the blank is a blank
    }
  }
}

}  // namespace
}  // namespace veld
