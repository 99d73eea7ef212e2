// The language the programs speak. The host chooses it before the first
// program starts; the platform keeps it across program switches.
#pragma once

#include <optional>
#include <string_view>

namespace veld {

enum class Language { Japanese, English };

// "ja" or "en"; anything else is no language.
std::optional<Language> ParseLanguage(std::string_view name);

// The language a locale name speaks: Japanese for ja (ja_JP.UTF-8, ja@...)
// and for C and POSIX, the original's; English for every other language.
Language LocaleLanguage(std::string_view locale);

// What may choose the language, as a program found it; null when not given
// or not set, and an empty variable counts as not set.
struct LanguageSources {
  const char* flag = nullptr;         // --lang
  const char* veld_lang = nullptr;    // VELD_LANG
  const char* language = nullptr;     // LANGUAGE: a colon list, its first entry counts
  const char* lc_all = nullptr;       // LC_ALL
  const char* lc_messages = nullptr;  // LC_MESSAGES
  const char* lang = nullptr;         // LANG
};

struct LanguageChoice {
  // BadFlag: --lang names no language, a wrong command line. BadVeldLang:
  // VELD_LANG names none; it was passed over and the locale chose.
  enum class Fault { None, BadFlag, BadVeldLang };
  Language language = Language::Japanese;
  Fault fault = Fault::None;
};

// --lang wins over VELD_LANG, which wins over the locale: the first of
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set. Nothing set is
// Japanese.
LanguageChoice ChooseLanguage(const LanguageSources& sources);

}  // namespace veld
