// The four caption blocks shown between the pictures: a line on text row 10
// and one on row 14, each centred by its Shift-JIS bytes.
#pragma once

#include <array>

namespace veld {

inline constexpr int kCaptionRowA = 10;
inline constexpr int kCaptionRowB = 14;
inline constexpr int kCaptionBlocks = 4;
// Centred at column (80 - n) div 2, a line keeps column 1 at 78 bytes.
inline constexpr int kCaptionMaxBytes = 78;

struct CaptionBlock {
  const char* line_a;  // UTF-8
  const char* line_b;
};

// The two credit blocks, ours to choose.
inline constexpr char kCredit1Caption[] = "- Program and Design -";
inline constexpr char kCredit1Name[] = "the VELDRAKE team";
inline constexpr char kCredit2Caption[] = "- Pictures and Music -";
inline constexpr char kCredit2Name[] = "the VELDRAKE team";

// UTF-8 never takes fewer bytes than the Shift-JIS it becomes.
static_assert(sizeof(kCredit1Caption) - 1 <= kCaptionMaxBytes, "credit 1 caption too long");
static_assert(sizeof(kCredit1Name) - 1 <= kCaptionMaxBytes, "credit 1 name too long");
static_assert(sizeof(kCredit2Caption) - 1 <= kCaptionMaxBytes, "credit 2 caption too long");
static_assert(sizeof(kCredit2Name) - 1 <= kCaptionMaxBytes, "credit 2 name too long");

// Blocks 1..4, index 0 unused.
inline constexpr std::array<CaptionBlock, kCaptionBlocks + 1> kCaptionBlockTexts = {{
    {"", ""},
    {kCredit1Caption, kCredit1Name},
    {kCredit2Caption, kCredit2Name},
    {"- Thanks -", "...QUILLMAR & VELDRAKE Players..."},
    {"  and so...", "   To be Continued VELDRAKE'２' ? "},
}};

}  // namespace veld
