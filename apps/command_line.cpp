/*
 * Builds the texts a program prints about its command line and settles which language it runs in.
 * The usage is laid out from a list of forms, one a line. For the language, the flag and the
 * environment are gathered into one set of sources and ChooseLanguage picks; its fault code then
 * decides whether the caller gets nothing, or a language with or without a warning. No state is
 * kept between calls.
 */
#include "apps/command_line.h"

#include <cstdio>
#include <cstdlib>

namespace veld {

std::string UsageText(std::string_view program, std::string_view forms) {
  const std::string lead = "usage: " + std::string(program) + " ";
  // Puts a later form's program name right under the first's: for "veld" the lead is 12
  // characters, and 12 - 4 - 1 leaves the 7 of "usage: ".
  const std::string under(lead.size() - program.size() - 1, ' ');
  std::string text;
  while (!forms.empty()) {
    const size_t end = forms.find('\n');
    std::string_view line = forms.substr(0, end);
    // The last form may lack its newline; the whole rest is then taken and the loop ends.
    forms.remove_prefix(end == std::string_view::npos ? forms.size() : end + 1);
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) continue;
    if (start > 0) {
      text += std::string(lead.size(), ' ');  // the form goes on
    } else {
      text += text.empty() ? lead : under + std::string(program) + " ";
    }
    text += line.substr(start);
    text += '\n';
  }
  return text;
}

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + VELD_VERSION;
}

std::optional<Language> ProgramLanguage(std::string_view program, const char* flag) {
  const LanguageSources sources{flag,
                                std::getenv("VELD_LANG"),
                                std::getenv("LANGUAGE"),
                                std::getenv("LC_ALL"),
                                std::getenv("LC_MESSAGES"),
                                std::getenv("LANG")};
  const LanguageChoice choice = ChooseLanguage(sources);
  switch (choice.fault) {
    case LanguageChoice::Fault::BadFlag: return std::nullopt;
    case LanguageChoice::Fault::BadVeldLang:
      std::fprintf(stderr, "%.*s: VELD_LANG=%s is no language (%s): the locale decides\n",
                   static_cast<int>(program.size()), program.data(), sources.veld_lang,
                   LanguageCodesInWords().c_str());
      break;
    case LanguageChoice::Fault::None: break;
  }
  return choice.language;
}

std::string BadLanguageFlag() { return "--lang takes " + LanguageCodesInWords(); }

}  // namespace veld
