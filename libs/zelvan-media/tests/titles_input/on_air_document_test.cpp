// The on-air document's one JSON form: the bytes it is written as, what reading takes back, the
// strict reader's refusals, and the poll's reader that parses only a changed body.
#include <gtest/gtest.h>

#include "zelvan/base/json.hpp"
#include "zelvan/media/on_air_document.hpp"

namespace zelvan::media {
namespace {

// The smallest template used here: a name and no layers.
Template named(const std::string& name) {
  Template t;
  t.name = name;
  return t;
}

// Lets the expected strings embed a template's own JSON, so these tests pin the document around it
// and not the template's format.
std::string compact(const Template& t) { return json::write_compact(t).value(); }

// Folds both outcomes into one string, so that accepted and refused bodies can share a table.
std::string error_of(std::string_view body) {
  auto read = read_on_air_document(body);
  return read ? "ok" : read.error().to_string();
}

TEST(OnAirDocument, WrittenCompactlyInOrderAndReadBackWithoutTheStamps) {
  Template t = named("Name");
  Layer layer;
  layer.name = "name";
  layer.bounds = {100, 800, 1200, 150};
  layer.kind = kind::Text{"name", "", 80, true, {255, 255, 255, 255}, Align::Start, false, {}};
  t.layers.push_back(layer);
  // One stamp is set and one is not, to show both written forms: a plain number and null.
  const OnAirDocument document{t, {{"name", "Ada Lovelace"}}, true, 1'700'000'000'123, std::nullopt};
  const std::string body = write_on_air_document(document).value();
  EXPECT_EQ(
      body,
      R"({"template":)" + compact(t) +
          R"(,"values":{"name":"Ada Lovelace"},"visible":true,"shown_at_ms":1700000000123,"hidden_at_ms":null})");

  const OnAirDocument read = read_on_air_document(body).value();
  // The body holds shown_at_ms 1700000000123, yet the document read back has no stamp: reading
  // drops both, so a round trip is not an identity.
  EXPECT_EQ(read, (OnAirDocument{t, {{"name", "Ada Lovelace"}}, true, std::nullopt, std::nullopt}));
  // Empty values are still written, as {}, and a hidden document keeps both of its stamps.
  EXPECT_EQ(
      write_on_air_document(OnAirDocument{t, {}, false, 5, 6}).value(),
      R"({"template":)" + compact(t) + R"(,"values":{},"visible":false,"shown_at_ms":5,"hidden_at_ms":6})");
}

TEST(OnAirDocument, StrictReaderRefusalsAndWhatItLetsPass) {
  // T is 50 bytes long, which the columns below depend on: "[" + T + "]" ends at column 52. A
  // change to how a template is written moves them.
  const std::string T = compact(named("x"));
  Template crowded = named("c");
  // One layer more than the limit of 1000. Such a template is well-formed JSON, so its error names
  // the count and carries no line or column.
  crowded.layers.assign(1001, Layer{});
  struct Case {
    std::string body;
    std::string expected;
  };
  // Columns count bytes from 1. In the first case the opening `{"template": ` takes 13, T takes 50
  // and the closing brace is byte 64, where the missing field is noticed. A document may also be
  // an array of template, values and visible in that order; there the values cannot be left out,
  // and a fourth element is refused as trailing characters.
  const std::vector<Case> cases = {
      {R"({"template": )" + T + "}", "missing field `visible` at line 1 column 64"},
      {R"({"visible": true})", "missing field `template` at line 1 column 17"},
      {R"({"template": )" + T + R"(, "visible": "yes"})",
       R"(invalid type: string "yes", expected a boolean at line 1 column 81)"},
      {R"({"template": )" + T + R"(, "visible": true, "visible": false})",
       "duplicate field `visible` at line 1 column 91"},
      {R"({"template": )" + T + R"(, "values": [], "visible": true})",
       "invalid type: sequence, expected a map at line 1 column 75"},
      {R"({"template": )" + T + R"(, "values": {"a": 1}, "visible": true})",
       "invalid type: integer `1`, expected a string at line 1 column 82"},
      {R"({"template": )" + T + R"(, "visible": true} x)", "trailing characters at line 1 column 83"},
      {"5", "invalid type: integer `5`, expected struct Live at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[" + T + "]", "invalid length 2, expected struct Live with 3 elements at line 1 column 52"},
      {"[" + T + ", {}, true, 1, null]", "trailing characters at line 1 column 64"},
      {R"({"template": {"name": 3}, "visible": true})",
       "invalid type: integer `3`, expected a string at line 1 column 23"},
      {R"({"template": )" + compact(crowded) + R"(, "visible": true})",
       "the template has 1001 layers; at most 1000 are allowed"},
      // The stamps are skipped like any other key, whatever they hold and however often.
      {R"({"template": )" + T +
           R"(, "visible": true, "shown_at_ms": "soon", "hidden_at_ms": 1.5, "shown_at_ms": [1]})",
       "ok"},
      {"[" + T + R"(, {"a": "b"}, true])", "ok"},
  };
  // Failure messages show just the start of the body, as the crowded one holds 1001 layers.
  for (const Case& c : cases) EXPECT_EQ(error_of(c.body), c.expected) << c.body.substr(0, 120);
}

TEST(OnAirReader, ParsesOnlyAChangedBodyAndKeepsAnEqualDocument) {
  const std::string T = compact(named("x"));
  const std::string shown = R"({"template":)" + T + R"(,"visible":true,"shown_at_ms":1})";
  OnAirReader reader;
  // Kept for the rest of the test, so that later reads can be compared with the document given out
  // first.
  const auto first = reader.read(shown).value();
  EXPECT_EQ(first->tmpl, named("x"));
  EXPECT_TRUE(first->visible);
  // The same body, or another holding the same document (only a stamp changed): the same document.
  EXPECT_EQ(reader.read(shown).value(), first);
  // The bytes differ, so this body does get parsed; since the stamps are not read, the result
  // equals the last document and that one is returned again.
  EXPECT_EQ(reader.read(R"({"template":)" + T + R"(,"visible":true,"shown_at_ms":2})").value(), first);

  // A changed field gives a new document and leaves the earlier one as it was. Leaving out
  // `values` is allowed.
  const auto hidden = reader.read(R"({"template":)" + T + R"(,"visible":false})").value();
  EXPECT_NE(hidden, first);
  EXPECT_FALSE(hidden->visible);
  EXPECT_TRUE(first->visible) << "a document given out never changes";

  // A refused body gives its error every time it comes; the document after it compares as before.
  const std::string bad = R"({"template":)" + T + "}";
  // Read twice on purpose: the second time the body is unchanged, and the reader must still report
  // the error and not take the body as already handled. Column 63 is 12 + 50 + 1, one less than in
  // the table above because there is no space after the colon.
  ASSERT_FALSE(reader.read(bad));
  EXPECT_EQ(reader.read(bad).error().to_string(), "missing field `visible` at line 1 column 63");
  // Different bytes again, but empty values equal absent ones. Getting `hidden` back shows that
  // the refused body did not displace the last good document.
  EXPECT_EQ(reader.read(R"({"template":)" + T + R"(,"visible":false,"values":{}})").value(), hidden);
}

}  // namespace
}  // namespace zelvan::media
