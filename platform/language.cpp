/*
 * Settles which language the programs speak and matches codes and locale names against the rows of
 * kLanguages. ChooseLanguage tries the flag, then VELD_LANG, and only then has MessagesLocale pick
 * a locale for LocaleLanguage to translate. The string views passed between the helpers point into
 * the caller's text, and no state is kept.
 */
#include "platform/language.h"

namespace veld {
namespace {

bool IsSet(const char* value) { return value && *value; }

// LANGUAGE's first entry that is not empty; empty when it has none.
std::string_view FirstEntry(std::string_view list) {
  // ":en:ja" skips its empty first entry and gives "en"; "::" runs out and gives nothing.
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (!entry.empty()) return entry;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return {};
}

// The locale the messages follow, as gettext looks for it.
std::string_view MessagesLocale(const LanguageSources& s) {
  if (IsSet(s.language))
    if (std::string_view entry = FirstEntry(s.language); !entry.empty()) return entry;
  for (const char* value : {s.lc_all, s.lc_messages, s.lang})
    if (IsSet(value)) return value;
  return {};
}

// True when the space-parted list holds the word.
bool ListsWord(std::string_view list, std::string_view word) {
  while (!list.empty()) {
    const size_t space = list.find(' ');
    // Whole words are compared, so "j" does not match "ja".
    if (list.substr(0, space) == word) return true;
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return false;
}

}  // namespace

std::optional<Language> ParseLanguage(std::string_view code) {
  for (const LanguageRow& row : kLanguages)
    if (row.code == code) return row.language;
  return std::nullopt;
}

std::string LanguageCodesInWords() {
  std::string words;
  for (size_t i = 0; i < kLanguageCount; ++i) {
    // The last code gets " or ", earlier ones a comma.
    if (i > 0) words += i + 1 == kLanguageCount ? " or " : ", ";
    words += kLanguages[i].code;
  }
  return words;
}

// language[_territory][.codeset][@modifier]
Language LocaleLanguage(std::string_view locale) {
  // "C.UTF-8" is cut to "C"; without a separator the whole name stays.
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  for (const LanguageRow& row : kLanguages)
    if (ListsWord(row.locales, code)) return row.language;
  return kOtherLocalesLanguage;
}

LanguageChoice ChooseLanguage(const LanguageSources& s) {
  // Only null counts as not given: an empty flag is a BadFlag, while an empty variable is passed
  // over.
  if (s.flag) {
    std::optional<Language> flagged = ParseLanguage(s.flag);
    if (!flagged) return {kOriginalLanguage, LanguageChoice::Fault::BadFlag};
    return {*flagged, LanguageChoice::Fault::None};
  }
  LanguageChoice choice;
  if (IsSet(s.veld_lang)) {
    if (std::optional<Language> named = ParseLanguage(s.veld_lang)) return {*named};
    // The fault stays in `choice` while the locale still decides the language.
    choice.fault = LanguageChoice::Fault::BadVeldLang;
  }
  const std::string_view locale = MessagesLocale(s);
  // No locale gives Japanese, but an unlisted one such as "fr_FR" gives English.
  choice.language = locale.empty() ? kOriginalLanguage : LocaleLanguage(locale);
  return choice;
}

}  // namespace veld
