/*
 * Finds a language's built-in JSON by binary search on the exact code and parses it into a table
 * from key to text. Anything other than a flat object of strings gives no table.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "tables.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::i18n {

std::optional<Table> load_table(std::string_view code) {
  const auto tables = detail::embedded_tables();
  const auto found = std::lower_bound(tables.begin(), tables.end(), code,
                                      [](const detail::EmbeddedTable& e, std::string_view c) { return e.code < c; });
  // The search stops at the first code not below the one sought, so a near miss such as "e" can
  // land on a longer code.
  if (found == tables.end() || found->code != code) return std::nullopt;

  const auto json = nlohmann::json::parse(found->json, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;  // also what a parse failure gives (discarded)
  Table table;
  table.reserve(json.size());
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return std::nullopt;
    table.emplace(key, value.get<std::string>());
  }
  return table;
}

}  // namespace zelvan::i18n
