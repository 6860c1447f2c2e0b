#pragma once
// The languages the programs speak: a fixed list of 134 entries, "en", "pt" and "es" first,
// then the others in ascending byte order of their code. Plain constant data; every function
// here is safe to call from any thread.
#include <optional>
#include <span>
#include <string_view>

namespace zelvan::i18n {

struct Language {
  std::string_view code;         // "en", "pt", "mni-Mtei", "zh-CN", ...
  std::string_view native_name;  // the language's name in itself ("Português")
  bool rtl = false;              // written right to left

  friend bool operator==(const Language&, const Language&) = default;
};

// All entries in list order.
std::span<const Language> languages();

// The first entry whose code equals `code`, ASCII letters compared without regard to case
// (so "PT" and "Zh-tw" are found, "pt-BR" is not).
std::optional<Language> language(std::string_view code);

}  // namespace zelvan::i18n
