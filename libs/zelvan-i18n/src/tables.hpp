#pragma once
// The translation tables built into the library: one UTF-8 JSON text per language code,
// generated at build time from data/<code>.json (cmake/embed_tables.cmake) and kept in
// ascending byte order of the code.
#include <span>
#include <string_view>

namespace zelvan::i18n::detail {

struct EmbeddedTable {
  std::string_view code;
  std::string_view json;
};

std::span<const EmbeddedTable> embedded_tables();

}  // namespace zelvan::i18n::detail
