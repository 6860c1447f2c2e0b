/*
 * Checks the text produced by the JSON writer, in its indented and compact forms, and the values
 * it refuses to write. bar() supplies one filled layer that the tests compare with exact text,
 * spoil in one place to provoke an error, or read back. The last test closes the loop: reading the
 * written text gives an equal layer, and writing that again gives the same bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/support.hpp"

namespace json_test {
namespace {

Layer bar() {
  Layer layer;
  layer.name = "Bar";
  // 200.5 has an exact binary form, and the whole numbers show that floats keep a ".0" in the
  // text.
  layer.bounds = {0, 880, 1920, 200.5f};
  // The values after the radius equal the defaults used on reading; the last test relies on this
  // when it leaves them out.
  layer.kind = kind::Rect{{255, 0, 0, 255}, 8, std::nullopt, 0, {0, 0, 0, 255}, false};
  layer.anim_in = {AnimKind::Fade, 0.5f, 0};
  layer.separator = separator();
  return layer;
}

}  // namespace

TEST(JsonWrite, PrettyFormIsByteExact) {
  // The layout is two spaces for each level and one array element per line, with no line feed at
  // the end.
  const auto text = json::write_pretty(bar());
  ASSERT_TRUE(text.ok()) << text.error().message();
  EXPECT_EQ(*text, R"({
  "name": "Bar",
  "bounds": {
    "x": 0.0,
    "y": 880.0,
    "w": 1920.0,
    "h": 200.5
  },
  "kind": {
    "Rect": {
      "color": [
        255,
        0,
        0,
        255
      ],
      "radius": 8.0,
      "gradient": null,
      "border": 0.0,
      "border_color": [
        0,
        0,
        0,
        255
      ],
      "ellipse": false
    }
  },
  "visible": true,
  "anim_in": {
    "kind": "Fade",
    "duration": 0.5,
    "delay": 0.0
  },
  "separator": "   •   "
})");
}

TEST(JsonWrite, CompactFormHasNoWhiteSpace) {
  const LayerKind red_rect = kind::Rect{{255, 0, 0, 255}, 8, std::nullopt, 0, {0, 0, 0, 255}, false};
  const auto text = json::write_compact(red_rect);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text,
            R"({"Rect":{"color":[255,0,0,255],"radius":8.0,"gradient":null,"border":0.0,"border_color":[0,0,0,255],"ellipse":false}})");
  EXPECT_EQ(json::write_compact(bar()).value(),
            R"({"name":"Bar","bounds":{"x":0.0,"y":880.0,"w":1920.0,"h":200.5},"kind":{"Rect":{"color":[255,0,0,255],"radius":8.0,"gradient":null,"border":0.0,"border_color":[0,0,0,255],"ellipse":false}},"visible":true,"anim_in":{"kind":"Fade","duration":0.5,"delay":0.0},"separator":"   •   "})");
}

TEST(JsonWrite, EmptyContainersVariantsAndIntegers) {
  Input input;
  input.name = "Cam";
  // The map is left empty on purpose: even the indented form writes {} on one line, as it does []
  // for the empty lists below.
  input.kind = source::Template{"a/b.zvtitle", {}};
  input.buses = 255;
  input.tz = -180;
  // The largest u64 must come out digit for digit; passing through a double would round it to
  // 2^64.
  input.active = std::numeric_limits<std::uint64_t>::max();
  input.precise = 0.1;
  EXPECT_EQ(json::write_pretty(input).value(), R"({
  "name": "Cam",
  "kind": {
    "Template": {
      "path": "a/b.zvtitle",
      "values": {}
    }
  },
  "buses": 255,
  "width": 0,
  "tz": -180,
  "active": 18446744073709551615,
  "since": null,
  "bindings": [],
  "slots": [],
  "precise": 0.1
})");

  input.kind = source::Screen{};
  input.since = -5;
  // Each binding is a pair, written as an array of two. An action without data becomes a bare
  // string, and one with data becomes an object with its name as the key.
  input.bindings = {{"Enter", action::Cut{}},
                    {"F1", action::Preview{3}},
                    {"note 1", action::OverlayToggle{1, 2}}};
  input.slots = {std::nullopt, "x"};
  EXPECT_EQ(json::write_compact(input).value(),
            R"({"name":"Cam","kind":"Screen","buses":255,"width":0,"tz":-180,"active":18446744073709551615,"since":-5,)"
            R"("bindings":[["Enter","Cut"],["F1",{"Preview":3}],["note 1",{"OverlayToggle":{"slot":1,"input":2}}]],)"
            R"("slots":[null,"x"],"precise":0.1})");
  EXPECT_EQ(json::write_compact(SourceKind{Title{"News"}}).value(), R"({"Title":{"headline":"News"}})");
}

TEST(JsonWrite, TextsEscapeOnlyWhatJsonRequires) {
  EXPECT_EQ(json::write_compact(std::string("a\"b\\c/\n\r\t\b\f\x01\x1f\x7f é€😀")).value(),
            R"("a\"b\\c/\n\r\t\b\f\u0001\u001f)" "\x7f" R"( é€😀")");
  const std::map<std::string, std::string> values{{"k\"ey", "v"}};
  EXPECT_EQ(json::write_compact(values).value(), R"({"k\"ey":"v"})");
}

TEST(JsonWrite, WhatCannotBeReadBackIsNotWritten) {
  Layer layer = bar();
  // NaN has no form in JSON, so the whole write fails and the message gives the path to the
  // member.
  layer.bounds.w = std::numeric_limits<float>::quiet_NaN();
  auto result = json::write_pretty(layer);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(), "field `bounds.w` holds a number that is not finite");

  layer = bar();
  std::get<kind::Rect>(layer.kind).gradient = Gradient{{0, 0, 0, 0}, -std::numeric_limits<float>::infinity()};
  EXPECT_EQ(json::write_compact(layer).error().message(),
            "field `kind.Rect.gradient.angle` holds a number that is not finite");

  const std::vector<std::pair<float, float>> points{{0, 0}, {1, INFINITY}};
  // Positions count from zero, so [1][1] is the second number of the second point.
  EXPECT_EQ(json::write_compact(points).error().message(), "field `[1][1]` holds a number that is not finite");
  // A bare number has no path, so the message is worded without a field.
  EXPECT_EQ(json::write_compact(std::numeric_limits<double>::infinity()).error().message(),
            "a number that is not finite cannot be written");

  layer = bar();
  layer.kind = kind::Image{std::filesystem::path("pic\xff.png"), 1};
  EXPECT_EQ(json::write_pretty(layer).error().message(), "path contains invalid UTF-8 characters");

  layer = bar();
  // 0xe9 opens a three-byte sequence in UTF-8 and nothing follows it here, so the text is invalid.
  layer.name = "caf\xe9";
  EXPECT_EQ(json::write_pretty(layer).error().message(), "field `name` holds text that is not valid UTF-8");
  // Keys are checked as well as values, and this message names no field.
  const std::map<std::string, std::string> bad_key{{"\xc3", "v"}};
  EXPECT_EQ(json::write_compact(bad_key).error().message(), "a key that is not valid UTF-8 cannot be written");
}

TEST(JsonWrite, RoundTripsAndNormalises) {
  const Layer layer = bar();
  const auto first = json::write_pretty(layer).value();
  const auto back = json::read<Layer>(first);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(*back, layer);
  EXPECT_EQ(json::write_pretty(*back).value(), first);

  // Unknown keys disappear and records written as arrays come back as objects.
  const auto odd = json::read<Layer>(
      R"(["Bar", [0, 880, 1920, 200.5], {"Rect": [[255, 0, 0, 255], 8]}, true, {"kind": {"Fade": null}, "new": 1}, "   •   "])");
  ASSERT_TRUE(odd.ok()) << odd.error().message();
  EXPECT_EQ(json::write_pretty(*odd).value(), first);

  const auto compact = json::write_compact(layer).value();
  EXPECT_EQ(json::read<Layer>(compact).value(), layer);
}

}  // namespace json_test
