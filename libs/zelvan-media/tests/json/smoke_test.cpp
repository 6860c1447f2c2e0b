/*
 * Reads a layer from JSON text and writes its kind back compactly, to check both directions.
 */
#include <gtest/gtest.h>

#include "json/records.hpp"

namespace json_test {
std::string separator() { return "   \u2022   "; }

TEST(JsonSmoke, ReadsAndWritesALayer) {
  const auto layer = json::read<Layer>(
      R"({"name": "L", "bounds": [10, 20, 300, 40], "kind": {"Rect": {"color": [255,0,0,255], "radius": 8}}})");
  ASSERT_TRUE(layer.ok()) << layer.error().message();
  EXPECT_EQ(layer->bounds, (Box2{10, 20, 300, 40}));
  const auto text = json::write_compact(layer->kind);
  ASSERT_TRUE(text.ok());
  // The input gives only color and radius: the other fields come out at their defaults, and 8 as
  // 8.0.
  EXPECT_EQ(*text,
            R"({"Rect":{"color":[255,0,0,255],"radius":8.0,"gradient":null,"border":0.0,"border_color":[0,0,0,255],"ellipse":false}})");
}
}  // namespace json_test
