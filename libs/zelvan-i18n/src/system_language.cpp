// The language of the user's locale settings.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "zelvan/i18n/i18n.hpp"

namespace zelvan::i18n {
namespace {

// The first preferred locale: the first entry of LANGUAGE's colon-separated list, else the
// first of LC_ALL, LC_MESSAGES and LANG that is set; empty values count as unset.
std::string preferred_locale() {
  if (const char* list = std::getenv("LANGUAGE")) {
    const std::string_view entries(list);
    for (std::size_t from = 0; from <= entries.size();) {
      const std::size_t colon = std::min(entries.find(':', from), entries.size());
      if (colon > from) return std::string(entries.substr(from, colon - from));
      from = colon + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

std::string_view system_language() {
  std::string locale = preferred_locale();
  // "fr.UTF-8" and "de_DE@euro" name French and German: the codeset and the modifier say
  // nothing about the language.
  locale.resize(std::min(locale.find_first_of(".@"), locale.size()));
  if (locale.empty()) return "en";

  for (char& c : locale) {
    if (c == '_') c = '-';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (locale.size() > 1 && locale.starts_with("zh")) {
    for (const char* traditional : {"tw", "hk", "mo", "hant"}) {
      if (locale.find(traditional) != std::string::npos) return "zh-TW";
    }
    return "zh-CN";
  }

  std::string_view base = std::string_view(locale).substr(0, locale.find('-'));
  if (base == "fil") base = "tl";
  else if (base == "iw") base = "he";
  else if (base == "jw") base = "jv";
  else if (base == "nb" || base == "nn") base = "no";

  const std::optional<Language> entry = language(base);
  return entry ? entry->code : "en";
}

}  // namespace zelvan::i18n
