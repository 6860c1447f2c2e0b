// The memory a data document takes to become a table, counted exactly (counting.hpp): a table
// of millions of small cells must cost a few times its document, not a string and an
// allocation per cell.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>

#include "counting.hpp"
#include "data/parse.hpp"

namespace zelvan::titles::data {
namespace {

constexpr std::size_t document_bytes = 32u << 20;

// The peak of the bytes allocated on this thread while `text` becomes a table, above what was
// alive before, and the table's row count.
std::pair<std::size_t, std::size_t> parse_peak(const std::string& text) {
  const counting::Mark mark;
  auto parsed = parse_text(text);
  const std::size_t peak = mark.peak();
  const auto* table = std::get_if<Table>(&parsed);
  return {peak, table ? table->rows.size() : 0};
}

std::string document(std::string head, std::string_view tail, auto row) {
  std::string text = std::move(head);
  text.reserve(document_bytes);
  for (std::size_t i = 0; text.size() + 100 < document_bytes; ++i) text += row(i);
  return text += tail;
}

TEST(DataParseMemory, ThirtyTwoMebibytesOfSmallCellsTakeAFewTimesTheirSize) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"delimited, one-digit cells",
       document("a,b,c,d,e,f,g,h\n", "", [](std::size_t i) { return fmt::format("{},{},{},1,2,3,4,5\n", i % 10, i % 7, i % 3); })},
      {"delimited, named rows",
       document("Name,Role,Team,Note,Score\n", "", [](std::size_t i) {
         return fmt::format("Person {0},Role {0},Team {1},\"Quoted, \"\"note\"\" {0}\",{2}\n", i, i % 40, i * 7);
       })},
      {"JSON arrays of numbers",
       document("[[\"a\",\"b\",\"c\",\"d\"]", "]", [](std::size_t i) { return fmt::format(",[{},{},1,2]", i % 10, i % 7); })},
      {"JSON objects", document("[{}", "]", [](std::size_t i) {
         return fmt::format(R"(,{{"name": "Person {}", "role": "Role {}", "score": {}, "live": true, "x": null}})", i, i % 40, i);
       })},
  };
  for (const Case& c : cases) {
    const auto [peak, rows] = parse_peak(c.text);
    EXPECT_GT(rows, 100'000u) << c.name;
    EXPECT_LE(peak, 4 * c.text.size()) << c.name << ": " << double(peak) / double(c.text.size()) << " times the document at the peak";
  }
}

}  // namespace
}  // namespace zelvan::titles::data
