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

// The two credit blocks: who made what, one role a line, each line as long
// as the others so the centred lines stand aligned.
inline constexpr char kCredit1LineA[] = "Game Design and Maze Rules ........ the VELDRAKE design team";
inline constexpr char kCredit1LineB[] = "Title, Game and Ending Programs ..... the VELDRAKE port team";
inline constexpr char kCredit2LineA[] = "Creatures, Walls and Pictures ........ the VELDRAKE art team";
inline constexpr char kCredit2LineB[] = "Music and Sound Effects ............ the VELDRAKE sound team";

// UTF-8 never takes fewer bytes than the Shift-JIS it becomes.
static_assert(sizeof(kCredit1LineA) - 1 <= kCaptionMaxBytes, "credit 1 line A too long");
static_assert(sizeof(kCredit1LineB) - 1 <= kCaptionMaxBytes, "credit 1 line B too long");
static_assert(sizeof(kCredit2LineA) - 1 <= kCaptionMaxBytes, "credit 2 line A too long");
static_assert(sizeof(kCredit2LineB) - 1 <= kCaptionMaxBytes, "credit 2 line B too long");

// Blocks 1..4, index 0 unused.
inline constexpr std::array<CaptionBlock, kCaptionBlocks + 1> kCaptionBlockTexts = {{
    {"", ""},
    {kCredit1LineA, kCredit1LineB},
    {kCredit2LineA, kCredit2LineB},
    {"- Thanks -", "...QUILLMAR & VELDRAKE Players..."},
    {"  and so...", "   To be Continued VELDRAKE'２' ? "},
}};

}  // namespace veld
