/*
 * Pins the exact wording, position and kind of the errors raised when JSON text is malformed or
 * does not fit the C++ type. A table pairs a reader for one type with a text and the full message
 * expected, and one loop runs all its rows. The later tests look at the structured error from
 * json::parse, whose kind, message and location are separate members, and at the limit on nesting.
 * Messages are compared as whole strings, so a change of wording, quoting or column counting in
 * the reader shows up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/support.hpp"

namespace json_test {

// Every message form with the position where reading stopped: the byte that broke the text's
// form, or the last byte of what was read when the content does not fit.
TEST(JsonRead, ErrorTextsAndPositions) {
  // Columns count bytes from 1 and start again after a line feed. A scalar is consumed before its
  // type is checked, so {"x":true} fails at column 9, the last letter of true. An array or object
  // of the wrong type is refused before it is entered, so {"x":[1]} fails at column 5, the colon,
  // and {} read as a vector fails at column 0, where nothing has been consumed. A missing field or
  // a short array is reported at the closing bracket, because only there is it certain that
  // nothing more will come.
  const std::vector<ErrorCase> cases = {
      // keys
      {error_of<Box2>, R"({"x":1,"y":2,"w":3})", "missing field `h` at line 1 column 19"},
      {error_of<Box2>, "{\n  \"x\": 1,\n  \"y\": 2\n}", "missing field `w` at line 4 column 1"},
      {error_of<Box2>, R"({"x":1,"y":2,"y":3})", "duplicate field `y` at line 1 column 16"},
      // types
      {error_of<Box2>, "{\n  \"x\": 1,\n  \"y\": \"2\"\n}",
       "invalid type: string \"2\", expected f32 at line 3 column 10"},
      {error_of<Box2>, R"({"x":true})", "invalid type: boolean `true`, expected f32 at line 1 column 9"},
      {error_of<Box2>, R"({"x":[1]})", "invalid type: sequence, expected f32 at line 1 column 5"},
      {error_of<Box2>, R"({"x": {}})", "invalid type: map, expected f32 at line 1 column 6"},
      {error_of<Box2>, "null", "invalid type: null, expected struct Box2 at line 1 column 4"},
      {error_of<Box2>, R"("box")", "invalid type: string \"box\", expected struct Box2 at line 1 column 5"},
      {error_of<Box2>, "12", "invalid type: integer `12`, expected struct Box2 at line 1 column 2"},
      {error_of<Layer>, R"({"name":5})", "invalid type: integer `5`, expected a string at line 1 column 9"},
      {error_of<Style>, R"("a\n\"b\"")",
       "invalid type: string \"a\\n\\\"b\\\"\", expected struct Style at line 1 column 10"},
      {error_of<std::vector<float>>, "{}", "invalid type: map, expected a sequence at line 1 column 0"},
      {error_of<std::map<std::string, std::string>>, R"({"a": 1})",
       "invalid type: integer `1`, expected a string at line 1 column 7"},
      {error_of<std::map<std::string, std::string>>, "[]",
       "invalid type: sequence, expected a map at line 1 column 0"},
      {error_of<std::filesystem::path>, "1", "invalid type: integer `1`, expected path string at line 1 column 1"},
      // lengths
      {error_of<Box2>, "[1,2,3]", "invalid length 3, expected struct Box2 with 4 elements at line 1 column 7"},
      {error_of<Box2>, "[1,2,3,4,5]", "trailing characters at line 1 column 10"},
      {error_of<Gradient>, R"({"color":[1,2,3],"angle":0})",
       "invalid length 3, expected an array of length 4 at line 1 column 16"},
      {error_of<Gradient>, R"({"color":[1,2,3,4,5],"angle":0})", "trailing characters at line 1 column 19"},
      {error_of<std::pair<float, float>>, "[1]", "invalid length 1, expected a tuple of size 2 at line 1 column 3"},
      // ranges
      {error_of<Gradient>, R"({"color":[1,2,3,256],"angle":0})",
       "invalid value: integer `256`, expected u8 at line 1 column 19"},
      {error_of<Gradient>, R"({"color":[1,2,-3,0],"angle":0})",
       "invalid value: integer `-3`, expected u8 at line 1 column 16"},
      {error_of<Gradient>, R"({"color":[1,2,3.5,0],"angle":0})",
       "invalid type: floating point `3.5`, expected u8 at line 1 column 17"},
      {error_of<std::uint8_t>, "-0", "invalid type: floating point `-0.0`, expected u8 at line 1 column 2"},
      {error_of<std::uint32_t>, "1e2", "invalid type: floating point `100.0`, expected u32 at line 1 column 3"},
      {error_of<std::uint32_t>, "4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
      {error_of<std::int32_t>, "2147483648", "invalid value: integer `2147483648`, expected i32 at line 1 column 10"},
      {error_of<std::int32_t>, "-2147483649", "invalid value: integer `-2147483649`, expected i32 at line 1 column 11"},
      {error_of<std::uint64_t>, "18446744073709551616",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 20"},
      {error_of<std::int64_t>, "9223372036854775808",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19"},
      {error_of<float>, "1e400", "number out of range at line 1 column 5"},
      {error_of<Box2>, R"({"later": 1e400, "x":1,"y":2,"w":3,"h":4})", "number out of range at line 1 column 15"},
      // a float beyond its range would read as infinity, which cannot be written back
      {error_of<float>, "1e39", "invalid value: floating point `1e39`, expected a finite f32 at line 1 column 4"},
      {error_of<std::vector<float>>, "[1, -1e39]",
       "invalid value: floating point `-1e39` in field `[1]`, expected a finite f32 at line 1 column 9"},
      {error_of<Box2>, "{\"x\":1,\n\"y\": 3.5e38,\"w\":3,\"h\":4}",
       "invalid value: floating point `3.5e38` in field `y`, expected a finite f32 at line 2 column 11"},
      // enumerations and variants
      {error_of<Anim>, R"({"kind":"fade"})",
       "unknown variant `fade`, expected one of `None`, `Fade`, `SlideLeft` at line 1 column 14"},
      {error_of<Direction>, R"("Up")", "unknown variant `Up`, expected `Left` or `Right` at line 1 column 4"},
      {error_of<Anim>, R"({"kind":{"Fade":1}})", "invalid type: integer `1`, expected unit at line 1 column 17"},
      {error_of<Anim>, R"({"kind":{"Fade":null,"None":null}})", "expected value at line 1 column 20"},
      {error_of<Anim>, R"({"kind":5})", "expected value at line 1 column 9"},
      {error_of<LayerKind>, R"("Text")", "invalid type: unit variant, expected struct variant at line 1 column 6"},
      {error_of<LayerKind>, R"("text")",
       "unknown variant `text`, expected one of `Text`, `Rect`, `Image` at line 1 column 6"},
      {error_of<LayerKind>, R"({"Rect":{"color":[1,2,3,4],"radius":1},"Text":{}})", "expected value at line 1 column 38"},
      {error_of<LayerKind>, "{}", "expected value at line 1 column 2"},
      {error_of<LayerKind>, "[]", "expected value at line 1 column 1"},
      {error_of<LayerKind>, R"({"Text": null})",
       "invalid type: null, expected struct variant LayerKind::Text at line 1 column 13"},
      {error_of<LayerKind>, R"({"Text": ["f", "t"]})",
       "invalid length 2, expected struct variant LayerKind::Text with 5 elements at line 1 column 19"},
      {error_of<LayerKind>, R"({"Text": {"field": "", "text": "", "size": 1, "color": [1,2,3,4], "style": 1}})",
       "invalid type: integer `1`, expected struct Style at line 1 column 76"},
      {error_of<Action>, R"("Preview")", "invalid type: unit variant, expected newtype variant at line 1 column 9"},
      {error_of<Action>, R"({"Preview": -1})", "invalid value: integer `-1`, expected u32 at line 1 column 14"},
      {error_of<Action>, R"({"OverlayToggle": {"slot": 1}})", "missing field `input` at line 1 column 29"},
      {error_of<SourceKind>, R"({"Screen": {}})", "invalid type: map, expected unit at line 1 column 11"},
      {error_of<SourceKind>, R"({"Title": null})", "invalid type: null, expected struct TitleSpec at line 1 column 14"},
      // malformed text
      {error_of<Box2>, "", "EOF while parsing a value at line 1 column 0"},
      {error_of<Box2>, "  ", "EOF while parsing a value at line 1 column 2"},
      {error_of<Box2>, R"({"x":1)", "EOF while parsing an object at line 1 column 6"},
      {error_of<Box2>, R"({"x":)", "EOF while parsing a value at line 1 column 5"},
      {error_of<Box2>, R"({"x)", "EOF while parsing a string at line 1 column 3"},
      {error_of<Box2>, "[1,2", "EOF while parsing a list at line 1 column 4"},
      {error_of<Box2>, R"({"x" 1})", "expected `:` at line 1 column 6"},
      {error_of<Box2>, R"({"x":1 "y":2})", "expected `,` or `}` at line 1 column 8"},
      {error_of<Box2>, "[1 2]", "expected `,` or `]` at line 1 column 4"},
      {error_of<Box2>, R"({"x":1,})", "trailing comma at line 1 column 8"},
      {error_of<std::vector<float>>, "[1,]", "trailing comma at line 1 column 4"},
      {error_of<Box2>, "{,}", "key must be a string at line 1 column 2"},
      {error_of<Box2>, "{1:2}", "key must be a string at line 1 column 2"},
      {error_of<Box2>, "[1,2,3,4] x", "trailing characters at line 1 column 11"},
      {error_of<Box2>, "[1,2,3,4][", "trailing characters at line 1 column 10"},
      {error_of<bool>, "nul", "EOF while parsing a value at line 1 column 3"},
      {error_of<bool>, "trux", "expected ident at line 1 column 4"},
      {error_of<float>, "01", "invalid number at line 1 column 2"},
      {error_of<float>, "-", "EOF while parsing a value at line 1 column 1"},
      {error_of<float>, "-a", "invalid number at line 1 column 2"},
      {error_of<float>, "1.", "EOF while parsing a value at line 1 column 2"},
      {error_of<float>, "1.e5", "invalid number at line 1 column 3"},
      {error_of<float>, "1e+", "EOF while parsing a value at line 1 column 3"},
      {error_of<float>, "+1", "expected value at line 1 column 1"},
      {error_of<float>, ".5", "expected value at line 1 column 1"},
      {error_of<float>, "NaN", "expected value at line 1 column 1"},
      {error_of<std::string>, R"("a\x")", "invalid escape at line 1 column 4"},
      {error_of<std::string>, R"("\u12g4")", "invalid escape at line 1 column 6"},
      {error_of<std::string>, R"("\udc00")", "lone trailing surrogate in hex escape at line 1 column 7"},
      {error_of<std::string>, R"("\ud800x")", "unexpected end of hex escape at line 1 column 8"},
      {error_of<std::string>, R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {error_of<std::string>, "\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {error_of<std::string>, "\"a\xff\"", "invalid unicode code point at line 1 column 3"},
      {error_of<std::string>, "\"\xc3\"", "invalid unicode code point at line 1 column 2"},
      {error_of<std::string>, "\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
      {error_of<std::string>, "\"\xc0\xaf\"", "invalid unicode code point at line 1 column 2"},
      {error_of<std::string>, "\"\xe2\x82", "invalid unicode code point at line 1 column 2"},
  };
  // The wording for numbers depends on how the digits were first read. 4294967296 is a valid
  // integer that does not fit u32, so it is an invalid value; 18446744073709551616 is 2^64, one
  // past the largest u64, so it is taken as floating point and becomes an invalid type. In the
  // same way 1e400 is out of range even under a skipped key, because no double holds it, while
  // 1e39 is a valid double and is refused only where a float is wanted.
  for (const auto& c : cases) {
    // The rows share this one expectation, so the text is added to the failure output to tell
    // which row broke. EXPECT lets the remaining rows run after a mismatch.
    EXPECT_EQ(c.read(c.text), c.expected) << "reading " << c.text;
  }
}

// The kind separates three causes: Data for content that does not fit the type, Syntax for text
// whose form is broken, and Eof for text that ends too soon. Callers can branch on it without
// matching message strings.
TEST(JsonRead, ErrorKinds) {
  EXPECT_EQ(json::parse<Box2>("[1,2,3]").error().kind, json::ErrorKind::Data);
  // The string "1" is not converted to a number, so this counts as content of the wrong type. The
  // error comes before the other three fields are looked for.
  EXPECT_EQ(json::parse<Box2>(R"({"x":"1"})").error().kind, json::ErrorKind::Data);
  EXPECT_EQ(json::parse<Box2>("[1,2,3,4] 5").error().kind, json::ErrorKind::Syntax);
  // Too many elements is a Syntax error although too few, as in [1,2,3] above, is a Data error:
  // after the fourth value the reader accepts only the closing bracket, so a fifth element counts
  // as trailing characters.
  EXPECT_EQ(json::parse<Box2>("[1,2,3,4,5]").error().kind, json::ErrorKind::Syntax);
  // The text stops after a comma, so the length of the array is never judged and the kind is Eof
  // rather than Data.
  EXPECT_EQ(json::parse<Box2>("[1,2,").error().kind, json::ErrorKind::Eof);
  EXPECT_EQ(json::parse<Box2>("").error().kind, json::ErrorKind::Eof);
}

TEST(JsonRead, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // The four known fields come first, so the record is complete and only the depth of the value
  // under the unknown key decides the result. That value is skipped rather than stored, which
  // shows that skipping counts levels too.
  const auto nested = [](std::size_t depth) {
    return R"({"x":1,"y":2,"w":3,"h":4,"later":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // The outer object is a level of its own, so 126 arrays inside it make exactly 127 levels, the
  // deepest that is accepted.
  EXPECT_EQ(error_of<Box2>(nested(126)), "ok");
  // One more array makes 128 levels. The text before the brackets is 33 bytes long, so the 127th
  // bracket, the first one too many, stands at column 33 + 127 = 160.
  EXPECT_EQ(error_of<Box2>(nested(127)),
            "nesting too deep: more than 127 levels of arrays and objects at line 1 column 160");
  // The column is the same for a million brackets as for 127, so reading stops at the first
  // bracket over the limit and the depth of recursion does not grow with the input.
  EXPECT_EQ(error_of<Box2>(nested(1'000'000)),
            "nesting too deep: more than 127 levels of arrays and objects at line 1 column 160");
  std::string objects;
  // Each round adds five bytes and opens one object that is never closed. The 127 permitted levels
  // take 635 bytes, so the brace of the 128th is at column 636. The limit is reported and not an
  // unexpected end, because reading stops long before the text runs out.
  for (int i = 0; i < 1'000'000; ++i) objects += R"({"a":)";
  EXPECT_EQ(error_of<Box2>(objects),
            "nesting too deep: more than 127 levels of arrays and objects at line 1 column 636");
}

TEST(JsonRead, AFailedReadLeavesNothingBehind) {
  // The reading functions give a value or an error, never a half-filled record.
  const auto parsed = json::parse<Layer>(R"({"name": "L", "bounds": [1, 2, 3, 4], "kind": {"Text": {}}})");
  ASSERT_FALSE(parsed.ok());
  // The message of the structured error carries no line or column, unlike the texts in the table
  // above. Of the fields missing from the empty Text object, the one named is `field`.
  EXPECT_EQ(parsed.error().message, "missing field `field`");
  // The location is the path from the outermost record to the value that failed. The name of the
  // chosen variant is a step of its own, so the path is kind.Text and not just kind.
  EXPECT_EQ(parsed.error().location, "kind.Text");
}

}  // namespace json_test
