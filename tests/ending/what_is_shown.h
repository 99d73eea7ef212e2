// What a player sees of the ending at a display refresh: a picture, a caption
// block, the congratulation, the farewell or a blank screen.
#pragma once

#include <string>

#include "ending/ending.h"
#include "ending/ending_texts.h"
#include "platform/screen.h"
#include "platform/sjis.h"
#include "tests/support/text_rows.h"

namespace veld::test {

// Strips leading blanks only, which undoes the centring of a caption; a row of nothing but blanks
// gives an empty string.
inline std::string Trimmed(const std::string& s) {
  const size_t from = s.find_first_not_of(' ');
  return from == std::string::npos ? "" : s.substr(from);
}

// Samples every 61st byte of the visible page, which is cheap enough for each refresh but can miss
// a very small drawing.
inline bool PageBlank(const Screen& screen) {
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  for (int i = 0; i < Screen::kPageSize; i += 61)
    if (page[i] != 0) return false;
  return true;
}

// The text rows are tested first, whichever page is visible. After that page 1 can only give a
// caption block or blank, and page 0 a picture, blank or other.
inline std::string WhatIsShown(const Ending& ending, const Screen& screen) {
  if (RowText(screen, 1) == Sjis("おつかれさまでした...。")) return "farewell";
  if (Trimmed(RowText(screen, 12)) == Sjis("Ｃｏｎｇｒａｔｕｌａｔｉｏｎ！"))
    return "congratulation";
  if (screen.VisiblePage() == 1) {
    const std::string row10 = Trimmed(RowText(screen, 10));
    // The first line of a block is enough to identify it.
    for (int b = 1; b <= kCaptionBlocks; ++b)
      if (row10 == Trimmed(Sjis(kEndingCatalogue[static_cast<size_t>(CaptionText(b, false))]
                                    .text[Language::Japanese])))
        return "block " + std::to_string(b);
    return "blank";
  }
  // Pictures are told apart by PictureColours, which keeps the full colours during a fade, so a
  // darkened picture still has its number.
  if (ending.PictureColours == PictureColourTable{} || PageBlank(screen)) return "blank";
  for (int n = 1; n <= kPictures; ++n)
    if (ending.PictureColours == kPicturePalettes[n]) return "picture " + std::to_string(n);
  return "other";
}

}  // namespace veld::test
