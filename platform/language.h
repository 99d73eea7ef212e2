// The language the programs speak. The host chooses it before the first
// program starts; the platform keeps it across program switches.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace veld {

enum class Language { Japanese, English };

// One language the programs speak.
struct LanguageRow {
  Language language;
  std::string_view code;      // what --lang, VELD_LANG and a demo's lang line name it by
  std::string_view name;      // in English: the usage's and the manual's words
  std::string_view own_name;  // in itself: the web page's switch
  std::string_view locales;   // the locales' language codes that speak it, parted by spaces
};

// Every language, in the order of Language; each catalogue holds a text per
// row. The build reads these rows too (the usage, the manual pages, the web
// page's switch: cmake/languages.cmake), so a row stays on one line.
inline constexpr LanguageRow kLanguages[] = {
    {Language::Japanese, "ja", "Japanese", "日本語", "ja C POSIX"},
    {Language::English, "en", "English", "English", "en"},
};
inline constexpr size_t kLanguageCount = std::size(kLanguages);

// The original's language: with no locale set, and in a demo that names
// none. A locale whose language no row lists speaks kOtherLocalesLanguage.
inline constexpr Language kOriginalLanguage = Language::Japanese;
inline constexpr Language kOtherLocalesLanguage = Language::English;

// Row i is Language i, so RowOf finds a row by its language alone.
constexpr bool InLanguageOrder() {
  for (size_t i = 0; i < kLanguageCount; ++i)
    if (static_cast<size_t>(kLanguages[i].language) != i) return false;
  return true;
}
static_assert(InLanguageOrder());

constexpr const LanguageRow& RowOf(Language language) {
  return kLanguages[static_cast<size_t>(language)];
}

// One value for each language, given in the order of kLanguages: a list
// with a value missing or too many does not compile.
template <class T>
class PerLanguage {
 public:
  template <class... V>
  requires(sizeof...(V) == kLanguageCount) constexpr PerLanguage(V... values)
      : values_{values...} {}
  constexpr const T& operator[](Language language) const {
    return values_[static_cast<size_t>(language)];
  }

 private:
  std::array<T, kLanguageCount> values_;
};

// A language's code, e.g. "ja"; anything else is no language.
std::optional<Language> ParseLanguage(std::string_view code);

// The codes for a message: "ja or en".
std::string LanguageCodesInWords();

// The language a locale name speaks: the row that lists the locale's
// language (ja_JP.UTF-8, ja@... and C and POSIX speak Japanese), else
// kOtherLocalesLanguage.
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
  Language language = kOriginalLanguage;
  Fault fault = Fault::None;
};

// --lang wins over VELD_LANG, which wins over the locale: the first of
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set. Nothing set is the
// original language.
LanguageChoice ChooseLanguage(const LanguageSources& sources);

}  // namespace veld
