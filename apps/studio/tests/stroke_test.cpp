/*
 * Checks what read_stroke makes of JSON text, both the Stroke it yields and the wording of its
 * refusals. Accepted bodies go through read_ok, which hands back the value for comparison, while
 * refused ones call read_stroke directly so that the error stays at hand. Refusal texts are
 * compared whole, down to the column, so rewording a message or stopping at another character
 * fails the table.
 */
#include "zelvan/studio/stroke_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvan::studio {
namespace {

using json::ErrorKind;

Stroke read_ok(std::string_view body) {
  // EXPECT lets the test run on after a refusal, so the return below must check again and fall
  // back to an empty Stroke instead of taking a value that is not there.
  auto read = read_stroke(body);
  EXPECT_TRUE(read.ok()) << body << "\n" << (read.ok() ? "" : read.error().located_text());
  return read.ok() ? std::move(read).value() : Stroke{};
}

TEST(StrokeRead, AcceptedBodies) {
  EXPECT_EQ(read_ok(R"({"points": [], "color": [255, 255, 255, 255], "width": 0.012})"),
            (Stroke{{}, {255, 255, 255, 255}, 0.012f}));
  // Keys may come in any order, the unknown "tool" is skipped with its nested value, and
  // whitespace may follow the body.
  EXPECT_EQ(read_ok(R"({"width": 0.5, "tool": {"pen": [1, 2]}, "color": [224, 48, 58, 255],
                        "points": [[0.25, 0.5], [1, 0]]} )"
                    "\r\n\t "),
            (Stroke{{{0.25f, 0.5f}, {1.0f, 0.0f}}, {224, 48, 58, 255}, 0.5f}));
  // An array works too, its elements taken in the order points, color, width.
  EXPECT_EQ(read_ok(R"([[[0.1, 0.2]], [1, 2, 3, 4], 0])"), (Stroke{{{0.1f, 0.2f}}, {1, 2, 3, 4}, 0.0f}));
}

TEST(StrokeRead, CoordinatesFarOutsideThePictureAreClamped) {
  const auto stroke = read_ok(
      R"({"points": [[-1.5, 2.5], [-1, 2], [1e300, -1e300], [0.5, -0.25], [1.75, 3]],
          "color": [0, 0, 0, 255], "width": 0.006})");
  // Each coordinate is held to -1 through 2 on its own: 1e300 becomes 2 and -1e300 becomes -1,
  // while -0.25 and 1.75 pass unchanged.
  const std::vector<std::pair<float, float>> expected{
      {-1.0f, 2.0f}, {-1.0f, 2.0f}, {2.0f, -1.0f}, {0.5f, -0.25f}, {1.75f, 2.0f}};
  EXPECT_EQ(stroke.points, expected);
}

TEST(StrokeRead, RefusalsNameWhereTheyLie) {
  struct Case {
    std::string body;
    ErrorKind kind;
    std::string text;
  };
  // Columns count from 1: in the second case column 23 is the bracket closing [1]. A pair too
  // short is a Data error, one too long a Syntax error at the extra element.
  const Case cases[] = {
      {R"({"points": [[0, 0], [1, 1], ["a", 0]], "color": [0, 0, 0, 255], "width": 0.01})", ErrorKind::Data,
       R"(points[2][0]: invalid type: string "a", expected f32 at line 1 column 32)"},
      {R"({"points": [[0, 0], [1]], "color": [0, 0, 0, 255], "width": 0.01})", ErrorKind::Data,
       "points[1]: invalid length 1, expected a tuple of size 2 at line 1 column 23"},
      {R"({"points": [[0, 0, 0]], "color": [0, 0, 0, 255], "width": 0.01})", ErrorKind::Syntax,
       "points[0]: trailing characters at line 1 column 20"},
      {R"({"points": [], "color": [255, 255, 255], "width": 0.01})", ErrorKind::Data,
       "color: invalid length 3, expected an array of length 4 at line 1 column 39"},
      {R"({"points": [], "color": [224, 48, 58, 300], "width": 0.01})", ErrorKind::Data,
       "color[3]: invalid value: integer `300`, expected u8 at line 1 column 41"},
      {R"({"points": [], "color": [0.5, 0, 0, 0], "width": 0.01})", ErrorKind::Data,
       "color[0]: invalid type: floating point `0.5`, expected u8 at line 1 column 28"},
      {R"({"points": [], "color": [0, 0, 0, 255], "width": "thin"})", ErrorKind::Data,
       R"(width: invalid type: string "thin", expected f32 at line 1 column 55)"},
      {R"({"points": [], "color": [0, 0, 0, 255]})", ErrorKind::Data,
       "missing field `width` at line 1 column 39"},
      {R"({"points": [], "points": [], "color": [0, 0, 0, 255], "width": 0})", ErrorKind::Data,
       "duplicate field `points` at line 1 column 23"},
      {R"([[], [0, 0, 0, 255]])", ErrorKind::Data,
       "invalid length 2, expected struct Stroke with 3 elements at line 1 column 20"},
      {R"("stroke")", ErrorKind::Data,
       R"(invalid type: string "stroke", expected struct Stroke at line 1 column 8)"},
      {R"({"points": [], "color": [0, 0, 0, 255], "width": 0} {})", ErrorKind::Syntax,
       "trailing characters at line 1 column 53"},
      {R"({"points": [], "color": [0, 0, 0, 255], "width": 0}x)", ErrorKind::Syntax,
       "trailing characters at line 1 column 52"},
      {R"({"points": [[0, 0])", ErrorKind::Eof, "points: EOF while parsing a list at line 1 column 18"},
  };
  for (const auto& c : cases) {
    auto read = read_stroke(c.body);
    // Stops here on an accepted body, since the checks below need an error to read.
    ASSERT_FALSE(read.ok()) << c.body;
    EXPECT_EQ(read.error().kind, c.kind) << c.body;
    EXPECT_EQ(read.error().located_text(), c.text) << c.body;
  }
}

}  // namespace
}  // namespace zelvan::studio
