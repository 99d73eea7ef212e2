// Every text the ending shows, in each language (text_catalogue.h).
#pragma once

#include "ending/captions.h"
#include "platform/text_catalogue.h"

namespace veld {

enum class EndingText {
  Block1A,
  Block1B,
  Block2A,
  Block2B,
  Block3A,
  Block3B,
  Block4A,
  Block4B,
  Congratulation,
  Count
};

inline constexpr size_t kEndingTexts = static_cast<size_t>(EndingText::Count);
using EndingTexts = TextCatalogue<EndingText, kEndingTexts>;

extern const Catalogue<EndingText, kEndingTexts> kEndingCatalogue;

// Line A (row 10) or B (row 14) of caption block 1..4.
constexpr EndingText CaptionText(int block, bool line_b) {
  return static_cast<EndingText>(2 * (block - 1) + (line_b ? 1 : 0));
}

}  // namespace veld
