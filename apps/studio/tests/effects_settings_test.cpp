/*
 * Checks how effect settings are read from JSON and written back. Reading takes an object with
 * named keys or an array in field order, and the tests cover what may be left out, what is skipped
 * and what is refused. Writing is compared as exact text, and a round trip ties the two directions
 * together. Error messages are compared in full, including the line and column where reading
 * stopped.
 */
#include "zelvan/studio/config_json.hpp"
#include "zelvan/studio/effects_settings.hpp"

#include <gtest/gtest.h>

#include "json_support.hpp"

namespace zelvan::studio {
namespace {

using testing::read_error;
using testing::read_ok;

TEST(EffectsJson, MissingKeysTakeTheirDefaults) {
  EXPECT_EQ(read_ok<Effects>("{}"), Effects{});
  EXPECT_EQ(read_ok<Effects>("[]"), Effects{});

  Effects blurred;
  blurred.blur = 4.0f;
  EXPECT_EQ(read_ok<Effects>(R"({"blur": 4})"), blurred);
  // The array form goes by position: view, color, LUT, blur. The fifth element, chroma, is missing
  // and takes its default, just as a missing key does.
  EXPECT_EQ(read_ok<Effects>(R"([[1, 0.5, 0.5, [0, 0, 0, 0]], [false, 0, 1, 1, 1, [1, 1, 1]], null, 4])"),
            blurred);

  EXPECT_EQ(read_ok<Effects>(R"({"lut": null})").lut, std::nullopt);
  EXPECT_EQ(read_ok<Effects>(R"({"lut": "/luts/warm.cube"})").lut, std::filesystem::path("/luts/warm.cube"));

  // `softness` is not a known key. It is skipped together with its nested value and causes no
  // error.
  const auto keyed = read_ok<Effects>(
      R"({"chroma": {"enabled": true, "color": [0, 0, 255], "similarity": 0.4, "smoothness": 0.1,
                     "spill": 0, "softness": [1, {"a": 2}]}})");
  EXPECT_EQ(keyed.chroma, (ChromaKey{true, {0, 0, 255}, 0.4f, 0.1f, 0.0f}));
}

TEST(EffectsJson, DefaultsAreWrittenInFieldOrder) {
  // The text must match exactly, so the field order, the indentation, `1.0` rather than `1` for a
  // whole float and `null` for an absent LUT are all part of what is checked.
  EXPECT_EQ(*json::write_pretty(Effects{}), R"({
  "view": {
    "zoom": 1.0,
    "x": 0.5,
    "y": 0.5,
    "crop": [
      0.0,
      0.0,
      0.0,
      0.0
    ]
  },
  "color": {
    "enabled": false,
    "brightness": 0.0,
    "contrast": 1.0,
    "saturation": 1.0,
    "gamma": 1.0,
    "gain": [
      1.0,
      1.0,
      1.0
    ]
  },
  "lut": null,
  "blur": 0.0,
  "chroma": {
    "enabled": false,
    "color": [
      0,
      177,
      64
    ],
    "similarity": 0.32,
    "smoothness": 0.12,
    "spill": 0.6
  }
})");
}

TEST(EffectsJson, RoundTrip) {
  Effects effects;
  effects.view = {2.5f, 0.25f, 0.75f, {0.1f, 0.0f, 0.49f, 0.3f}};
  // Includes a negative value and one as small as 1e-7, which have to come back as exactly the
  // same floats.
  effects.color = {true, -0.1f, 1.2f, 0.0f, 2.2f, {1.1f, 0.9f, 1e-7f}};
  effects.lut = "/home/me/LUTs/Film look.cube";
  effects.blur = 12.5f;
  effects.chroma = {true, {12, 250, 3}, 1.0f, 0.001f, 0.0f};
  testing::expect_round_trip(effects);
}

TEST(EffectsJson, RefusedForms) {
  // Keys may be missing at the top level, but the nested structs need all their fields. The column
  // is where the reader noticed the problem: 20 in the first case is the inner closing brace, and
  // 18 for the second `blur` is the closing quote of that key.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"view": {"zoom": 2}})", "missing field `x` at line 1 column 20"},
      {R"({"color": {}})", "missing field `enabled` at line 1 column 12"},
      {R"({"blur": 1, "blur": 2})", "duplicate field `blur` at line 1 column 18"},
      {R"({"chroma": {"enabled": true, "color": [0, 256, 0], "similarity": 0.3, "smoothness": 0.1,
          "spill": 0}})",
       "invalid value: integer `256`, expected u8 at line 1 column 45"},
      {R"({"view": {"zoom": 1, "x": 0.5, "y": 0.5, "crop": [0, 0, 0]}})",
       "invalid length 3, expected an array of length 4 at line 1 column 58"},
      {R"({"color": [true, 0, 1, 1, 1, [1, 1]]})",
       "invalid length 2, expected an array of length 3 at line 1 column 35"},
      {R"({"view": [1, 0.5, 0.5]})",
       "invalid length 3, expected struct View with 4 elements at line 1 column 22"},
      {R"({"color": [true, 0, 1, 1, 1]})",
       "invalid length 5, expected struct ColorCorrection with 6 elements at line 1 column 28"},
      {R"({"chroma": [true, [0, 177, 64], 0.3]})",
       "invalid length 3, expected struct ChromaKey with 5 elements at line 1 column 36"},
      {R"({"view": "wide"})", "invalid type: string \"wide\", expected struct View at line 1 column 15"},
      {R"({"blur": null})", "invalid type: null, expected f32 at line 1 column 13"},
      {R"({"color": {"enabled": 1}})", "invalid type: integer `1`, expected a boolean at line 1 column 23"},
      {R"("none")", "invalid type: string \"none\", expected struct Effects at line 1 column 6"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(read_error<Effects>(text), error) << text;
}

}  // namespace
}  // namespace zelvan::studio
