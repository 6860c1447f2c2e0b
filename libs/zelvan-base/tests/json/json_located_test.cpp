#include <gtest/gtest.h>

#include "json/support.hpp"

namespace json_test {

// The location names field names joined by full stops and list positions in brackets; a
// failure of the document as a whole (its type, a missing or repeated key) has none.
TEST(JsonLocated, NamesWhereAFailureLies) {
  const std::vector<ErrorCase> cases = {
      {located_error_of<Stroke>, R"({"points":[[0,0],[1,1],["a",2]],"color":[1,2,3,4],"width":1})",
       "points[2][0]: invalid type: string \"a\", expected f32 at line 1 column 27"},
      {located_error_of<Stroke>, R"({"points":[],"color":[224,48,58,300],"width":1})",
       "color[3]: invalid value: integer `300`, expected u8 at line 1 column 35"},
      {located_error_of<Stroke>, R"({"points":[],"color":[255,255,255],"width":1})",
       "color: invalid length 3, expected an array of length 4 at line 1 column 34"},
      {located_error_of<Stroke>, R"({"points":[],"color":[1,2,3,4],"width":"x"})",
       "width: invalid type: string \"x\", expected f32 at line 1 column 42"},
      {located_error_of<Stroke>, R"({"points":[[1]],"color":[1,2,3,4],"width":1})",
       "points[0]: invalid length 1, expected a tuple of size 2 at line 1 column 14"},
      {located_error_of<Stroke>, R"({"points":[[1,2,3]],"color":[1,2,3,4],"width":1})",
       "points[0]: trailing characters at line 1 column 17"},
      {located_error_of<Stroke>, R"({"points":[],"color":[1,2,3,4.5],"width":1})",
       "color[3]: invalid type: floating point `4.5`, expected u8 at line 1 column 31"},
      {located_error_of<Stroke>, R"({"points":"x","color":[1,2,3,4],"width":1})",
       "points: invalid type: string \"x\", expected a sequence at line 1 column 13"},
      {located_error_of<Stroke>, R"({"points":[],"color":[1,2,3,4]})", "missing field `width` at line 1 column 31"},
      {located_error_of<Stroke>, R"({"width":1,"width":1})", "duplicate field `width` at line 1 column 18"},
      {located_error_of<Stroke>, "[]", "invalid length 0, expected struct Stroke with 3 elements at line 1 column 2"},
      {located_error_of<Stroke>, "[[], [1, 2, 3, 4]]",
       "invalid length 2, expected struct Stroke with 3 elements at line 1 column 18"},
      {located_error_of<Stroke>, "[[[1, 2]], [1, 2, 3, 400], 1]",
       "[1][3]: invalid value: integer `400`, expected u8 at line 1 column 24"},
      {located_error_of<Stroke>, "5", "invalid type: integer `5`, expected struct Stroke at line 1 column 1"},
      {located_error_of<Stroke>, R"({"points":[],"color":[1,2,3,4],"width":1} {})", "trailing characters at line 1 column 43"},
      // Unknown keys are skipped as JSON values, and named when they are not.
      {located_error_of<Stroke>, R"({"extra":{"deep":[1,}})", "extra.deep[1]: expected value at line 1 column 21"},
      // Variants name the alternative, maps their keys.
      {located_error_of<Input>, R"({"name":"a","kind":{"Template":{"path":"t","values":{"a":5}}}})",
       "kind.Template.values.a: invalid type: integer `5`, expected a string at line 1 column 58"},
      {located_error_of<Input>, R"({"name":"a","kind":{"Template":{"path":"t"}}})",
       "kind.Template: missing field `values` at line 1 column 43"},
      {located_error_of<Input>, R"({"name":"a","kind":{"Screan":null}})",
       "kind: unknown variant `Screan`, expected one of `Screen`, `Title`, `Template` at line 1 column 28"},
      {located_error_of<Input>, R"({"name":"a","kind":"Screen","bindings":[["Enter",{"Preview":"1"}]]})",
       "bindings[0][1].Preview: invalid type: string \"1\", expected u32 at line 1 column 63"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.read(c.text), c.expected) << "reading " << c.text;
  }
}

TEST(JsonLocated, ReadResultsCarryTheLocationOrNot) {
  const auto body = R"({"points":[[0,0],[1,1],["a",2]],"color":[1,2,3,4],"width":1})";
  const auto located = json::read_located<Stroke>(body);
  ASSERT_FALSE(located.ok());
  EXPECT_EQ(located.error().message(),
            "points[2][0]: invalid type: string \"a\", expected f32 at line 1 column 27");
  const auto plain = json::read<Stroke>(body);
  ASSERT_FALSE(plain.ok());
  EXPECT_EQ(plain.error().message(), "invalid type: string \"a\", expected f32 at line 1 column 27");

  const auto parsed = json::parse<Stroke>(body);
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().location, "points[2][0]");
  EXPECT_EQ(parsed.error().line, 1u);
  EXPECT_EQ(parsed.error().column, 27u);

  const auto stroke = json::read_located<Stroke>(R"({"points": [], "color": [1, 2, 3, 4], "width": 0.5, "x": 1})");
  ASSERT_TRUE(stroke.ok());
  EXPECT_EQ(*stroke, (Stroke{{}, {1, 2, 3, 4}, 0.5f}));
}

}  // namespace json_test
