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

}  // namespace json_test
