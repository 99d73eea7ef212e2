// A program's texts in every language: a table of entries in the order of
// their ids, and the Shift-JIS texts of one language built from it once.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/language.h"
#include "platform/sjis.h"

namespace veld {

// One text in each language, UTF-8, in the order of kLanguages. A
// translation takes as many cells as the original's text (a full-width
// character two, a half-width one), so the screens keep their layout;
// `room` counts the cells after the text that are blank on every screen
// showing it, which a translation may fill as well.
template <class Id>
struct CatalogueEntry {
  Id id;
  PerLanguage<const char*> text;
  int room = 0;
};

template <class Id, size_t N>
using Catalogue = std::array<CatalogueEntry<Id>, N>;

// True when entry i has id i, so a text is found by its id alone.
template <class Id, size_t N>
constexpr bool InIdOrder(const Catalogue<Id, N>& entries) {
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(entries[i].id) != i) return false;
  return true;
}

// The texts of one language as Shift-JIS, looked up by id.
template <class Id, size_t N>
class TextCatalogue {
 public:
  TextCatalogue() = default;
  TextCatalogue(const Catalogue<Id, N>& entries, Language language) {
    for (size_t i = 0; i < N; ++i) texts_[i] = Sjis(entries[i].text[language]);
  }
  const std::string& operator[](Id id) const { return texts_[static_cast<size_t>(id)]; }

 private:
  std::array<std::string, N> texts_;
};

// Every language's texts, all converted once on first use.
template <class Id, size_t N>
const TextCatalogue<Id, N>& TextsIn(const Catalogue<Id, N>& entries, Language language) {
  static const auto texts = [&entries] {
    std::array<TextCatalogue<Id, N>, kLanguageCount> all;
    for (const LanguageRow& row : kLanguages)
      all[static_cast<size_t>(row.language)] = TextCatalogue<Id, N>(entries, row.language);
    return all;
  }();
  return texts[static_cast<size_t>(language)];
}

}  // namespace veld
