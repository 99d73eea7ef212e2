/*
 * Turns exact, case-sensitive names into languages, the first source given deciding alone.
 */
#include "platform/language.h"

namespace veld {

std::optional<Language> ParseLanguage(std::string_view name) {
  if (name == "ja") return Language::Japanese;
  if (name == "en") return Language::English;
  return std::nullopt;
}

std::optional<Language> ChooseLanguage(const char* flag, const char* environment) {
  if (flag) return ParseLanguage(flag);
  // An empty variable counts as unset, whereas an empty flag gives nullopt.
  if (environment && *environment) return ParseLanguage(environment);
  return Language::Japanese;
}

}  // namespace veld
