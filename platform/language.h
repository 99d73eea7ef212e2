// The language the programs speak. The host chooses it before the first
// program starts; the platform keeps it across program switches.
#pragma once

#include <optional>
#include <string_view>

namespace veld {

enum class Language { Japanese, English };

// "ja" or "en"; anything else is no language.
std::optional<Language> ParseLanguage(std::string_view name);

// The --lang value when one is given, else VELD_LANG's (either may be
// null), else Japanese. A value that names no language is nullopt.
std::optional<Language> ChooseLanguage(const char* flag, const char* environment);

}  // namespace veld
