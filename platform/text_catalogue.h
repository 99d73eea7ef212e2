// A program's texts in both languages: a table of entries in the order of
// their ids, and the Shift-JIS texts of one language built from it once.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/language.h"
#include "platform/sjis.h"

namespace veld {

// One text, UTF-8. The English text takes as many cells as the Japanese one
// (a full-width character two, a half-width one), so the screens keep their
// layout; `room` counts the cells after the text that are blank on every
// screen showing it, which the English text may fill as well.
template <class Id>
struct CatalogueEntry {
  Id id;
  const char* japanese;
  const char* english;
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
  TextCatalogue(const Catalogue<Id, N>& entries, Language language) {
    for (size_t i = 0; i < N; ++i)
      texts_[i] = Sjis(language == Language::English ? entries[i].english : entries[i].japanese);
  }
  const std::string& operator[](Id id) const { return texts_[static_cast<size_t>(id)]; }

 private:
  std::array<std::string, N> texts_;
};

// Both languages' texts, each converted once on first use.
template <class Id, size_t N>
const TextCatalogue<Id, N>& TextsIn(const Catalogue<Id, N>& entries, Language language) {
  static const TextCatalogue<Id, N> japanese(entries, Language::Japanese);
  static const TextCatalogue<Id, N> english(entries, Language::English);
  return language == Language::English ? english : japanese;
}

}  // namespace veld
