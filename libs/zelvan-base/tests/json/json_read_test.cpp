#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/support.hpp"

namespace json_test {

TEST(JsonRead, MissingKeysTakeTheirDefaultsAndRequiredOnesFail) {
  const auto layer = json::read<Layer>(
      R"({"name": "L", "bounds": {"x": 1, "y": 2, "w": 3, "h": 4}, "kind": {"Image": {"path": "a.png"}}})");
  ASSERT_TRUE(layer.ok()) << layer.error().message();
  EXPECT_TRUE(layer->visible);
  EXPECT_EQ(layer->anim_in, (Anim{AnimKind::None, 0.5f, 0.0f}));
  EXPECT_EQ(layer->separator, separator());
  EXPECT_EQ(std::get<kind::Image>(layer->kind), (kind::Image{"a.png", 1.0f}));

  const auto anim = json::read<Anim>(R"({"kind": "Fade"})");
  ASSERT_TRUE(anim.ok());
  EXPECT_EQ(*anim, (Anim{AnimKind::Fade, 0.5f, 0.0f}));

  EXPECT_EQ(error_of<Layer>(R"({"name": "L", "bounds": [1, 2, 3, 4]})"),
            "missing field `kind` at line 1 column 37");
  EXPECT_EQ(error_of<Layer>(R"({"bounds": [1, 2, 3, 4]})"), "missing field `name` at line 1 column 24");
}

TEST(JsonRead, ADefaultReplacesOnlyAMissingKey) {
  EXPECT_EQ(error_of<Layer>(R"({"name":"L","bounds":[1,2,3,4],"kind":{"Image":["p"]},"visible":null})"),
            "invalid type: null, expected a boolean at line 1 column 68");
  EXPECT_EQ(error_of<Anim>(R"({"duration": "1"})"),
            "invalid type: string \"1\", expected f32 at line 1 column 16");
}

TEST(JsonRead, KeysInAnyOrderAndUnknownKeysSkippedWithTheirWholeValue) {
  const auto box = json::read<Box2>(
      R"({"h": 4, "later": {"a": [1, {"b": null}], "c": "}"}, "w": 3, "y": 2, "x": 1, "z": [[]]})");
  ASSERT_TRUE(box.ok()) << box.error().message();
  EXPECT_EQ(*box, (Box2{1, 2, 3, 4}));
  // Repeating an unknown key is not an error; repeating a known one is.
  EXPECT_EQ(error_of<Box2>(R"({"q":1,"q":2,"x":1,"y":2,"w":3,"h":4})"), "ok");
  EXPECT_EQ(error_of<Box2>(R"({"x":1,"x":2})"), "duplicate field `x` at line 1 column 10");
  // Keys are compared after unescaping.
  EXPECT_EQ(error_of<Box2>(R"({"\u0078":1,"y":2,"w":3,"h":4})"), "ok");
}

TEST(JsonRead, RecordsAsArraysOfTheirValues) {
  const auto box = json::read<Box2>("[10, 20, 300, 40]");
  ASSERT_TRUE(box.ok());
  EXPECT_EQ(*box, (Box2{10, 20, 300, 40}));

  // The array may stop early where every left-out field has a default.
  const auto layer = json::read<Layer>(R"(["L", [1, 2, 3, 4], {"Image": ["p.png"]}])");
  ASSERT_TRUE(layer.ok()) << layer.error().message();
  EXPECT_TRUE(layer->visible);
  EXPECT_EQ(std::get<kind::Image>(layer->kind).opacity, 1.0f);
  EXPECT_EQ(json::read<Anim>("[]")->duration, 0.5f);
  EXPECT_EQ(json::read<Anim>(R"(["Fade", 2])")->duration, 2.0f);
}

// A record with a value only its writer cares about.
struct Stamped {
  bool on = false;
  std::optional<std::int64_t> at;
  friend bool operator==(const Stamped&, const Stamped&) = default;
};

auto json_description(json::Of<Stamped>) {
  return json::record<Stamped>("Stamped", json::field("on", &Stamped::on),
                               json::written_field("at", &Stamped::at));
}

TEST(JsonRead, WrittenFieldsAreWrittenButSkippedWhenRead) {
  EXPECT_EQ(json::write_compact(Stamped{true, 5}).value(), R"({"on":true,"at":5})");
  EXPECT_EQ(json::write_compact(Stamped{false, std::nullopt}).value(), R"({"on":false,"at":null})");
  // Read as an unknown key: any value, repeated or not, and the member stays empty.
  EXPECT_EQ(json::read<Stamped>(R"({"on": true, "at": 5})").value(), (Stamped{true, std::nullopt}));
  EXPECT_EQ(error_of<Stamped>(R"({"at": "soon", "at": [1], "on": false})"), "ok");
  EXPECT_EQ(error_of<Stamped>(R"({"at": 5})"), "missing field `on` at line 1 column 9");
  // The array form holds only the fields that are read.
  EXPECT_EQ(json::read<Stamped>("[true]").value(), (Stamped{true, std::nullopt}));
  EXPECT_EQ(error_of<Stamped>("[true, 5]"), "trailing characters at line 1 column 8");
  EXPECT_EQ(error_of<Stamped>("[]"),
            "invalid length 0, expected struct Stamped with 1 elements at line 1 column 2");
}

TEST(JsonRead, EnumerationForms) {
  EXPECT_EQ(json::read<Anim>(R"({"kind": "Fade"})")->kind, AnimKind::Fade);
  EXPECT_EQ(json::read<Anim>(R"({"kind": {"Fade": null}})")->kind, AnimKind::Fade);
  EXPECT_EQ(json::read<Anim>(R"({"kind": { "Fade" : null } })")->kind, AnimKind::Fade);
  EXPECT_EQ(json::read<Align>(R"("Center")").value(), Align::Center);
}

TEST(JsonRead, VariantForms) {
  const auto cut = json::read<Action>(R"("Cut")");
  ASSERT_TRUE(cut.ok());
  EXPECT_TRUE(std::holds_alternative<action::Cut>(*cut));
  EXPECT_TRUE(std::holds_alternative<action::Cut>(*json::read<Action>(R"({"Cut": null})")));
  EXPECT_EQ(std::get<action::Preview>(*json::read<Action>(R"({"Preview": 3})")).input, 3u);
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
  EXPECT_EQ(values, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));

  const auto rect = json::read<LayerKind>(R"({"Rect": {"color": [1, 2, 3, 4], "radius": 8, "gradient": null}})");
  ASSERT_TRUE(rect.ok());
  EXPECT_FALSE(std::get<kind::Rect>(*rect).gradient.has_value());
  const auto graded = json::read<LayerKind>(
      R"({"Rect": {"color": [1, 2, 3, 4], "radius": 8, "gradient": {"color": [0, 0, 0, 0], "angle": 90}}})");
  ASSERT_TRUE(graded.ok());
  EXPECT_EQ(std::get<kind::Rect>(*graded).gradient, (Gradient{{0, 0, 0, 0}, 90}));
}

TEST(JsonRead, NumbersByType) {
  const auto input = json::read<Input>(
      R"({"name": "a", "kind": "Screen", "buses": 255, "width": 4294967295, "tz": -2147483648,
          "active": 18446744073709551615, "since": -9223372036854775808, "precise": 0.1})");
  ASSERT_TRUE(input.ok()) << input.error().message();
  EXPECT_EQ(input->buses, 255);
  EXPECT_EQ(input->width, 4294967295u);
  EXPECT_EQ(input->tz, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(input->active, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(input->since, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(input->precise, 0.1);

  // Floats take integers, fractions and exponents and are narrowed to the nearest float.
  EXPECT_EQ(json::read<float>("1920").value(), 1920.0f);
  EXPECT_EQ(json::read<float>("0.1").value(), 0.1f);
  EXPECT_EQ(json::read<float>("16777217").value(), 16777216.0f);
  EXPECT_EQ(json::read<float>("-2.5E-3").value(), -0.0025f);
  EXPECT_TRUE(std::signbit(json::read<float>("-0").value()));
  EXPECT_EQ(json::read<float>("1e-50").value(), 0.0f);
  EXPECT_EQ(json::read<float>("3.4028235e38").value(), std::numeric_limits<float>::max());
  EXPECT_TRUE(std::signbit(json::read<float>("-1e-50").value()));
  EXPECT_EQ(json::read<double>("1e-400").value(), 0.0);
}

TEST(JsonRead, OptionalValuesReadNullAsAbsent) {
  auto input = json::read<Input>(R"({"name": "a", "kind": "Screen", "since": null, "slots": [null, "x"]})");
  ASSERT_TRUE(input.ok()) << input.error().message();
  EXPECT_FALSE(input->since.has_value());
  EXPECT_EQ(input->slots, (std::vector<std::optional<std::string>>{std::nullopt, "x"}));
  EXPECT_EQ(json::read<Input>(R"({"name": "a", "kind": "Screen", "since": 5})")->since, 5);
}

TEST(JsonRead, StringsUnescapeAndStayUtf8) {
  EXPECT_EQ(json::read<std::string>(R"("a\"b\\c\/d\b\f\n\r\t")").value(), "a\"b\\c/d\b\f\n\r\t");
  EXPECT_EQ(json::read<std::string>(R"("\u00e9\u20AC\ud83d\ude00")").value(), "é€😀");
  EXPECT_EQ(json::read<std::string>("\"é€😀\"").value(), "é€😀");
  EXPECT_EQ(json::read<std::string>(R"("\u0000")").value(), std::string(1, '\0'));
}

TEST(JsonRead, WhiteSpaceIsOnlySpaceTabLineFeedAndCarriageReturn) {
  EXPECT_EQ(error_of<Box2>(" \t\r\n[1,2,3,4] \t\r\n"), "ok");
  EXPECT_EQ(error_of<Box2>("\xEF\xBB\xBF[1,2,3,4]"), "expected value at line 1 column 1");
  EXPECT_EQ(error_of<Box2>("\f[1,2,3,4]"), "expected value at line 1 column 1");
  EXPECT_EQ(error_of<Box2>("[1,2,3,4]\v"), "trailing characters at line 1 column 10");
}

// Every message form with the position where reading stopped: the byte that broke the text's
// form, or the last byte of what was read when the content does not fit.
TEST(JsonRead, ErrorTextsAndPositions) {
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
  for (const auto& c : cases) {
    EXPECT_EQ(c.read(c.text), c.expected) << "reading " << c.text;
  }
}

TEST(JsonRead, ErrorKinds) {
  EXPECT_EQ(json::parse<Box2>("[1,2,3]").error().kind, json::ErrorKind::Data);
  EXPECT_EQ(json::parse<Box2>(R"({"x":"1"})").error().kind, json::ErrorKind::Data);
  EXPECT_EQ(json::parse<Box2>("[1,2,3,4] 5").error().kind, json::ErrorKind::Syntax);
  EXPECT_EQ(json::parse<Box2>("[1,2,3,4,5]").error().kind, json::ErrorKind::Syntax);
  EXPECT_EQ(json::parse<Box2>("[1,2,").error().kind, json::ErrorKind::Eof);
  EXPECT_EQ(json::parse<Box2>("").error().kind, json::ErrorKind::Eof);
}

TEST(JsonRead, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  const auto nested = [](std::size_t depth) {
    return R"({"x":1,"y":2,"w":3,"h":4,"later":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  EXPECT_EQ(error_of<Box2>(nested(126)), "ok");
  EXPECT_EQ(error_of<Box2>(nested(127)),
            "nesting too deep: more than 127 levels of arrays and objects at line 1 column 160");
  EXPECT_EQ(error_of<Box2>(nested(1'000'000)),
            "nesting too deep: more than 127 levels of arrays and objects at line 1 column 160");
  std::string objects;
  for (int i = 0; i < 1'000'000; ++i) objects += R"({"a":)";
  EXPECT_EQ(error_of<Box2>(objects),
            "nesting too deep: more than 127 levels of arrays and objects at line 1 column 636");
}

TEST(JsonRead, AFailedReadLeavesNothingBehind) {
  // The reading functions give a value or an error, never a half-filled record.
  const auto parsed = json::parse<Layer>(R"({"name": "L", "bounds": [1, 2, 3, 4], "kind": {"Text": {}}})");
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().message, "missing field `field`");
  EXPECT_EQ(parsed.error().location, "kind.Text");
}

}  // namespace json_test
