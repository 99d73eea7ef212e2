/*
 * Holds the ending's caption lines and congratulation, Japanese first and English second, each
 * under its EndingText id.
 */
#include "ending/ending_texts.h"

namespace veld {

// The thanks and the promise of a sequel read the same in both languages.
constexpr Catalogue<EndingText, kEndingTexts> kEndingCatalogue = {{
    {EndingText::Block1A, {kCredit1LineAJa, kCredit1LineA}},
    {EndingText::Block1B, {kCredit1LineBJa, kCredit1LineB}},
    {EndingText::Block2A, {kCredit2LineAJa, kCredit2LineA}},
    {EndingText::Block2B, {kCredit2LineBJa, kCredit2LineB}},
    {EndingText::Block3A, {"- Thanks -", "- Thanks -"}},
    {EndingText::Block3B,
     {"...QUILLMAR & VELDRAKE Players...", "...QUILLMAR & VELDRAKE Players..."}},
    {EndingText::Block4A, {"  and so...", "  and so..."}},
    {EndingText::Block4B,
     {"   To be Continued VELDRAKE'２' ? ", "   To be Continued VELDRAKE'２' ? "}},
    {EndingText::Congratulation,
     {"Ｃｏｎｇｒａｔｕｌａｔｉｏｎ！", "Ｃｏｎｇｒａｔｕｌａｔｉｏｎ！"}},
}};
// The entries must keep the order of the ids. CaptionText computes an id by number: block 3, line
// B is 2 * 2 + 1 = 5, Block3B.
static_assert(InIdOrder(kEndingCatalogue));

}  // namespace veld
