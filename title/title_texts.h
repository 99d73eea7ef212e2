// Every text the title shows, in each language (text_catalogue.h).
#pragma once

#include "platform/text_catalogue.h"

namespace veld {

enum class TitleText { Genre, Name, Edition, Version, EndKey, StartKey, Credit, Count };

inline constexpr size_t kTitleTexts = static_cast<size_t>(TitleText::Count);
using TitleTexts = TextCatalogue<TitleText, kTitleTexts>;

extern const Catalogue<TitleText, kTitleTexts> kTitleCatalogue;

}  // namespace veld
