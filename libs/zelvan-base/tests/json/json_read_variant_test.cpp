/*
 * Checks how tagged variants are read into std::variant. The text names the alternative, either as
 * a bare string when it holds no data or as the single key of an object whose value is then read
 * as that alternative. The cases cover empty, single-value and record alternatives, and optional
 * members inside them.
 */
#include <gtest/gtest.h>

#include "json/support.hpp"

namespace json_test {

TEST(JsonRead, VariantForms) {
  const auto cut = json::read<Action>(R"("Cut")");
  ASSERT_TRUE(cut.ok());
  EXPECT_TRUE(std::holds_alternative<action::Cut>(*cut));
  EXPECT_TRUE(std::holds_alternative<action::Cut>(*json::read<Action>(R"({"Cut": null})")));
  EXPECT_EQ(std::get<action::Preview>(*json::read<Action>(R"({"Preview": 3})")).input, 3u);
  // In the array form the order is the declared one, slot and then input; the object below gives
  // them in reverse and still yields the same value.
  EXPECT_EQ(std::get<action::OverlayToggle>(*json::read<Action>(R"({"OverlayToggle": [2, 5]})")),
            (action::OverlayToggle{2, 5}));
  EXPECT_EQ(std::get<action::OverlayToggle>(
                *json::read<Action>(R"({"OverlayToggle": {"input": 5, "slot": 2, "x": 0}})")),
            (action::OverlayToggle{2, 5}));

  const auto title = json::read<SourceKind>(R"({"Title": {"headline": "News"}})");
  ASSERT_TRUE(title.ok());
  EXPECT_EQ(std::get<Title>(*title).headline, "News");
  const auto screen = json::read<SourceKind>(R"({"Screen": null})");
  EXPECT_TRUE(std::holds_alternative<source::Screen>(*screen));
  const auto templ =
      json::read<SourceKind>(R"({"Template": {"path": "t.zvtitle", "values": {"a": "1", "b": "2", "a": "3"}}})");
  ASSERT_TRUE(templ.ok());
  const auto& values = std::get<source::Template>(*templ).values;
  // In a map the last of several equal keys wins, whereas a record refuses a repeated field.
  EXPECT_EQ(values, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));

  const auto rect = json::read<LayerKind>(R"({"Rect": {"color": [1, 2, 3, 4], "radius": 8, "gradient": null}})");
  ASSERT_TRUE(rect.ok());
  EXPECT_FALSE(std::get<kind::Rect>(*rect).gradient.has_value());
  const auto graded = json::read<LayerKind>(
      R"({"Rect": {"color": [1, 2, 3, 4], "radius": 8, "gradient": {"color": [0, 0, 0, 0], "angle": 90}}})");
  ASSERT_TRUE(graded.ok());
  EXPECT_EQ(std::get<kind::Rect>(*graded).gradient, (Gradient{{0, 0, 0, 0}, 90}));
}

}  // namespace json_test
