/*
 * Runs a table of language settings through ChooseLanguage and compares the language and fault it
 * returns. Rows set two or more sources at once to pin down which one wins, and the loop at the
 * end applies the same checks to each row. A new rule needs only a new row.
 */
#include "platform/language.h"

#include <gtest/gtest.h>

namespace veld {
namespace {

// Expected when no locale is set or it is C or POSIX; other locales that aren't Japanese, such as
// de_DE@euro, expect en.
constexpr Language ja = Language::Japanese;
constexpr Language en = Language::English;
using Fault = LanguageChoice::Fault;

struct LanguageCase {
  const char* what;
  // Empty differs from absent for the flag: "" expects BadFlag, while leaving it out lets the next
  // source decide.
  LanguageSources sources;
  Language language;
  // Rows that expect no fault can leave this out.
  Fault fault = Fault::None;
};

// The fields in order: --lang, VELD_LANG, LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
const LanguageCase kLanguageCases[] = {
    {"nothing set", {}, ja},
    {"C", {.lang = "C"}, ja},
    {"POSIX", {.lang = "POSIX"}, ja},
    {"C.UTF-8", {.lang = "C.UTF-8"}, ja},
    {"ja", {.lang = "ja"}, ja},
    {"ja_JP.UTF-8", {.lang = "ja_JP.UTF-8"}, ja},
    {"ja_JP.eucJP", {.lang = "ja_JP.eucJP"}, ja},
    {"en_US.UTF-8", {.lang = "en_US.UTF-8"}, en},
    {"de_DE@euro", {.lang = "de_DE@euro"}, en},
    {"jv, not ja", {.lang = "jv_ID"}, en},
    {"LC_MESSAGES before LANG", {.lc_messages = "ja_JP.UTF-8", .lang = "en_GB.UTF-8"}, ja},
    {"LC_ALL before LC_MESSAGES", {.lc_all = "en_GB.UTF-8", .lc_messages = "ja_JP.UTF-8"}, en},
    {"an empty LC_ALL is not set", {.lc_all = "", .lang = "en_US.UTF-8"}, en},
    {"LANGUAGE before LC_ALL", {.language = "fr:ja", .lc_all = "ja_JP.UTF-8"}, en},
    {"LANGUAGE's first entry that is set", {.language = "::ja:en", .lang = "en_US.UTF-8"}, ja},
    {"a LANGUAGE of empty entries is not set", {.language = ":", .lang = "en_US.UTF-8"}, en},
    {"VELD_LANG before the locale", {.veld_lang = "en", .lang = "ja_JP.UTF-8"}, en},
    {"VELD_LANG=ja in an English locale", {.veld_lang = "ja", .language = "en"}, ja},
    {"an empty VELD_LANG is not set", {.veld_lang = "", .lang = "en_US.UTF-8"}, en},
    {"--lang before VELD_LANG", {.flag = "ja", .veld_lang = "en", .lang = "en_US.UTF-8"}, ja},
    {"--lang en in the C locale", {.flag = "en", .lang = "C"}, en},
    {"--lang makes a bad VELD_LANG no matter", {.flag = "en", .veld_lang = "fr"}, en},
    {"a bad VELD_LANG leaves it to the locale",
     {.veld_lang = "fr", .lang = "en_US.UTF-8"},
     en,
     Fault::BadVeldLang},
    {"a bad VELD_LANG and no locale", {.veld_lang = "EN"}, ja, Fault::BadVeldLang},
    {"a bad --lang", {.flag = "fr", .veld_lang = "en"}, ja, Fault::BadFlag},
    {"an empty --lang", {.flag = ""}, ja, Fault::BadFlag},
};

TEST(ChooseLanguage, FlagThenVeldLangThenTheLocale) {
  for (const LanguageCase& c : kLanguageCases) {
    const LanguageChoice choice = ChooseLanguage(c.sources);
    EXPECT_EQ(choice.fault, c.fault) << c.what;
    // After BadFlag the row's language is only a filler and goes unchecked. BadVeldLang rows are
    // still compared: "fr" with LANG en_US.UTF-8 must give en.
    if (c.fault != Fault::BadFlag) {
      EXPECT_EQ(choice.language, c.language) << c.what;
    }
  }
}

}  // namespace
}  // namespace veld
