// The four caption blocks shown between the pictures: a line on text row 10
// and one on row 14, each centred by its Shift-JIS bytes. The texts are in
// the ending's catalogue (ending_texts.h).
#pragma once

namespace veld {

inline constexpr int kCaptionRowA = 10;
inline constexpr int kCaptionRowB = 14;
inline constexpr int kCaptionBlocks = 4;
// Centred at column (80 - n) div 2, a line keeps column 1 at 78 bytes.
inline constexpr int kCaptionMaxBytes = 78;

// The two credit blocks: who made what, one role a line, each line as long
// as the others so the centred lines stand aligned; in both languages.
inline constexpr char kCredit1LineA[] =
    "Game Design and Maze Rules ........ the VELDRAKE design team";
inline constexpr char kCredit1LineB[] =
    "Title, Game and Ending Programs ..... the VELDRAKE port team";
inline constexpr char kCredit2LineA[] =
    "Creatures, Walls and Pictures ........ the VELDRAKE art team";
inline constexpr char kCredit2LineB[] =
    "Music and Sound Effects ............ the VELDRAKE sound team";
inline constexpr char kCredit1LineAJa[] =
    "ゲームデザイン・迷路の規則 ............. VELDRAKE 設計チーム";
inline constexpr char kCredit1LineBJa[] =
    "タイトル・ゲーム・エンディング ......... VELDRAKE 移植チーム";
inline constexpr char kCredit2LineAJa[] =
    "怪物・壁・一枚絵 ....................... VELDRAKE 美術チーム";
inline constexpr char kCredit2LineBJa[] =
    "音楽・効果音 ........................... VELDRAKE 音響チーム";

// UTF-8 never takes fewer bytes than the Shift-JIS it becomes.
static_assert(sizeof(kCredit1LineA) - 1 <= kCaptionMaxBytes, "credit 1 line A too long");
static_assert(sizeof(kCredit1LineB) - 1 <= kCaptionMaxBytes, "credit 1 line B too long");
static_assert(sizeof(kCredit2LineA) - 1 <= kCaptionMaxBytes, "credit 2 line A too long");
static_assert(sizeof(kCredit2LineB) - 1 <= kCaptionMaxBytes, "credit 2 line B too long");

}  // namespace veld
