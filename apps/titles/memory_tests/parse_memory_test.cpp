// The memory a data document takes to become a table, counted exactly: this binary replaces the
// global allocation functions and keeps, per thread, the bytes alive and their peak. A table
// of millions of small cells must cost a few times its document, not a string and an
// allocation per cell.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <fmt/format.h>
#include <new>
#include <string>

#include "data/parse.hpp"

// The replacements pair malloc with free on purpose; the compiler cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local std::size_t live_bytes = 0;
thread_local std::size_t peak_bytes = 0;

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  live_bytes += malloc_usable_size(p);
  peak_bytes = std::max(peak_bytes, live_bytes);
  return p;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  live_bytes -= std::min(live_bytes, malloc_usable_size(p));
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace zelvan::titles::data {
namespace {

constexpr std::size_t document_bytes = 32u << 20;

// The peak of the bytes allocated on this thread while `text` becomes a table, above what was
// alive before, and the table's row count.
std::pair<std::size_t, std::size_t> parse_peak(const std::string& text) {
  const std::size_t before = live_bytes;
  peak_bytes = live_bytes;
  auto parsed = parse_text(text);
  const std::size_t peak = peak_bytes - before;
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
