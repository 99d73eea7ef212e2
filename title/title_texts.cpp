#include "title/title_texts.h"

#include "title/title.h"

namespace veld {

// The title speaks English already; the name keeps its full-width letters.
constexpr Catalogue<TitleText, kTitleTexts> kTitleCatalogue = {{
    {TitleText::Genre, {"-3D Shooting Game-", "-3D Shooting Game-"}},
    {TitleText::Name, {"【 ＶＥＬＤＲＡＫＥ 】", "【 ＶＥＬＤＲＡＫＥ 】"}},
    {TitleText::Edition, {" QUILLMAR Slate Edition.", " QUILLMAR Slate Edition."}},
    {TitleText::Version, {"Ver.1.0", "Ver.1.0"}},
    {TitleText::EndKey, {"Hit [E] to END", "Hit [E] to END"}},
    {TitleText::StartKey, {"Hit [SPACE] to START", "Hit [SPACE] to START"}},
    {TitleText::Credit, {kCreditLine, kCreditLine}},
}};
static_assert(InIdOrder(kTitleCatalogue));

}  // namespace veld
