// Data documents into tables: delimiters, quoting, blank rows, byte order marks, the JSON
// shapes and their errors.
#include <gtest/gtest.h>

#include "data/parse.hpp"

namespace zelvan::titles::data {
namespace {


// A parse error is reported as a test failure but does not end the test: the empty table returned
// lets the remaining checks and cases run.
Table table_of(std::string_view text) {
  auto parsed = parse_text(text);
  if (auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *error;
  return std::holds_alternative<Table>(parsed) ? std::get<Table>(parsed) : Table{};
}

// The text is only a view, so a case must be built from string literals or other text that
// outlives it.
struct Case {
  const char* name;
  std::string_view text;
  std::vector<std::string> columns;
  Rows rows;
};

void expect_tables(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Table table = table_of(c.text);
    EXPECT_EQ(table.columns, c.columns);
    EXPECT_EQ(table.rows, c.rows);
  }
}

// A text that parses gives "(a table)", which no expected error equals, so an unexpected success
// fails the comparison.
std::string error_of(std::string_view text) {
  auto parsed = parse_text(text);
  return std::holds_alternative<std::string>(parsed) ? std::get<std::string>(parsed) : "(a table)";
}

TEST(DataDelimiter, ComesFromTheFirstLine) {
  struct FirstLine {
    std::string_view line;
    char delimiter;
  };
  // The most frequent separator wins: "a,b,c;d" has two commas against one semicolon. On equal
  // counts the tab goes before the semicolon and the semicolon before the comma, so "a,b;c" gives
  // ';' and "a,b\t;c" gives a tab. A line with none of them also gives a tab.
  const std::vector<FirstLine> cases = {
      {"name;role;team", ';'}, {"a,b;c", ';'},    {"a\tb,c", '\t'}, {"plain", '\t'},
      {"a,b,c;d", ','},        {"a;b\tc\td", '\t'}, {"a,b\t;c", '\t'},  {"", '\t'},
  };
  for (const FirstLine& c : cases) EXPECT_EQ(delimiter_of(c.line), c.delimiter) << c.line;
  // The tie on the first line settles the whole text: split at semicolons, the comma stays inside
  // the first column's name.
  EXPECT_EQ(table_of("a,b;c\r\n1;2,3\n").columns, (std::vector<std::string>{"a,b", "c"}));
  // One comma is enough to split a header that reads as a sentence, and the space after it is
  // trimmed away.
  EXPECT_EQ(table_of("one column, really\nx\n").columns, (std::vector<std::string>{"one column", "really"}));
  EXPECT_EQ(table_of("no separators\nrow two\n").columns, std::vector<std::string>{"no separators"});
}

TEST(DataDelimited, SplitsCellsAsTheQuotingRulesSay) {
  // Quotes count only at the start of a cell; inside one they are ordinary characters, and text
  // after a closing quote is joined on. A line break within quotes is kept whole, with its CR.
  // Rows whose cells are all blank are dropped, while ragged rows keep their own length. The byte
  // order marks stand in a separate literal because a hex escape would otherwise take the
  // following "a" as another digit.
  const std::vector<Case> cases = {
      {"quoted delimiters", "name,role\n\"Doe, Jane\",Host\n", {"name", "role"}, {{"Doe, Jane", "Host"}}},
      {"doubled quotes", "q\n\"say \"\"hi\"\"\"\n", {"q"}, {{"say \"hi\""}}},
      {"a cell over lines", "a,b\n\"line 1\r\nline 2\",x\n", {"a", "b"}, {{"line 1\r\nline 2", "x"}}},
      {"a quote inside a cell", "a,b\nsay \"hi\",x\n", {"a", "b"}, {{"say \"hi\"", "x"}}},
      {"after a closing quote", "a,b\n\"ab\"cd,x\n", {"a", "b"}, {{"abcd", "x"}}},
      {"CR outside quotes dropped", "a,b\r\n1,2\r\n", {"a", "b"}, {{"1", "2"}}},
      {"byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "a,b\n1,2", {"a", "b"}, {{"1", "2"}}},
      {"blank and separator rows", "a;b\n\n;\n  ;  \n1;2\n\n", {"a", "b"}, {{"1", "2"}}},
      {"header trimmed, cells not", " a , b \n 1 , 2 \n", {"a", "b"}, {{" 1 ", " 2 "}}},
      {"ragged rows", "a,b,c\n1\n1,2,3,4\n", {"a", "b", "c"}, {{"1"}, {"1", "2", "3", "4"}}},
      {"no final line feed", "a\tb\n1\t2", {"a", "b"}, {{"1", "2"}}},
      {"an empty quoted cell ends a text", "a,b\n1,\"\"", {"a", "b"}, {{"1", ""}}},
      {"empty", "", {}, {}},
      {"blank lines only", "\n\r\n  \n", {}, {}},
      {"a header only", "x,y\n", {"x", "y"}, {}},
  };
  expect_tables(cases);
}

TEST(DataJson, GivesTheFirstTableItFinds) {
  // Columns are the union of the objects' keys, and a key that is missing or null gives an empty
  // cell. In an array of arrays the first inner array is the header. Arrays directly inside an
  // object are tried before its nested objects: with "a", "m" and "z", the array under "m" wins
  // over the one nested under "a". Nested values become compact JSON text with sorted keys.
  const std::vector<Case> cases = {
      {"objects, keys in byte order",
       R"([{"b": 1, "a": "x"}, {"c": null}])",
       {"a", "b", "c"},
       {{"x", "1", ""}, {"", "", ""}}},
      {"arrays before objects, empty arrays skipped",
       R"({"rows": [], "meta": {"t": [[1, 2], [3, 4]]}})",
       {"1", "2"},
       {{"3", "4"}}},
      {"non-objects among objects skipped", R"([1, {"k": [1, {"a": true}]}, "x"])", {"k"}, {{R"([1,{"a":true}])"}}},
      {"array of arrays", "\xEF\xBB\xBF  [[\"n\", 2.5], [\"A\", false, 3]]  ", {"n", "2.5"}, {{"A", "false", "3"}}},
      {"arrays first in key order", R"({"z": [["z"]], "a": {"b": [["ab"]]}, "m": [["m"]]})", {"m"}, {}},
      {"cells of every kind", R"([{"s": "é", "n": -1e2, "o": {"b": 1, "a": [null]}}])", {"n", "o", "s"},
       {{"-100.0", R"({"a":[null],"b":1})", "é"}}},
  };
  expect_tables(cases);
}

TEST(DataJson, ReportsNoTableAndSyntaxErrorsWithTheirPlace) {
  // The first five are valid JSON without a table, including an array that mixes an array and a
  // number. The last has a stray x after its end, so it must be reported as a syntax error and not
  // as a missing table.
  for (const char* text : {"[1, 2]", "[]", "{}", R"({"a": 1, "b": "x"})", R"([[1], 2])", "  {\"a\": [[]]}x"})
    if (std::string_view(text).ends_with('x'))
      EXPECT_NE(error_of(text), no_table_found) << text;
    else
      EXPECT_EQ(error_of(text), no_table_found) << text;

  const std::string bad = error_of("\n  {\"a\":\n [1,, 2]}");
  EXPECT_TRUE(bad.ends_with(" at line 2 column 5")) << bad;
  // The JSON library starts its messages with its exception name, which must not reach the user.
  EXPECT_EQ(bad.find("json.exception"), std::string::npos) << bad;
  // A second document after the first is an error at its opening bracket, the fifth character.
  EXPECT_TRUE(error_of("[1] [2]").ends_with(" at line 1 column 5")) << error_of("[1] [2]");
}

TEST(DataJson, RefusesDeepNestingBeforeBuildingIt) {
  // At 100,000 levels, work that recurses per level could exhaust the stack, so the depth has to
  // be refused before any value is built.
  const std::size_t depth = 100'000;
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_EQ(error_of(deep), "the JSON is nested deeper than 128 levels");
  // Objects need their own case, because the depth must count braces as well as brackets; 200
  // levels are past the limit of 128.
  const std::string deep_objects = [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += R"({"a":)";
    return s + "1" + std::string(200, '}');
  }();
  EXPECT_EQ(error_of(deep_objects), "the JSON is nested deeper than 128 levels");

  // Up to the limit it reads: 126 objects around an array of arrays make 128 levels.
  std::string ok = "[[\"col\"],[\"cell\"]]";
  for (int i = 0; i < max_json_depth - 2; ++i) ok = R"({"k":)" + ok + "}";
  // The search has to go down through all the objects to the array. Its first inner array is the
  // header, which leaves one row.
  EXPECT_EQ(table_of(ok).rows, (Rows{{"cell"}}));
}

}  // namespace
}  // namespace zelvan::titles::data
