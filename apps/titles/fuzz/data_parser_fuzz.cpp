// Feeds arbitrary bytes to the data-source parser. Whatever it gives must hold together: the
// column names trimmed, no blank row kept, JSON refused past its depth limit instead of
// overflowing the stack; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/parse.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/base/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvan;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = titles::data::parse_text(text);
  if (const auto* table = std::get_if<titles::data::Table>(&parsed)) {
    for (const std::string& column : table->columns)
      if (trim(column) != column && utf8::valid(column)) __builtin_trap();
  }
  const titles::data::Table delimited = titles::data::parse_delimited(text);
  for (std::size_t r = 0; r < delimited.rows.size(); ++r) {
    const titles::data::Row row = delimited.rows[r];
    bool blank = true;
    for (std::size_t c = 0; c < row.size(); ++c) blank = blank && trim(row[c]).empty();
    if (blank) __builtin_trap();
  }
  return 0;
}
