// What the window programs and veld-run share about their command lines:
// the usage, written from its forms; the version line; and the language,
// from --lang, VELD_LANG and the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/language.h"

namespace veld {

// The usage as --help prints it: "usage: PROGRAM " before the first form,
// each later form under it. The forms are one a line (the text the manual
// pages' synopses are written from); a line that starts with a space goes
// on with the form before it.
std::string UsageText(std::string_view program, std::string_view forms);

// "PROGRAM VERSION", the project's version.
std::string VersionLine(std::string_view program);

// The language from --lang's value (null when not given), VELD_LANG and the
// locale's variables. A VELD_LANG that names no language is passed over with
// a warning on standard error; nullopt when --lang names none.
std::optional<Language> ProgramLanguage(std::string_view program, const char* flag);

// Why a command line whose --lang names no language is wrong.
std::string BadLanguageFlag();

}  // namespace veld
