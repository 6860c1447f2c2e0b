/*
 * Checks how records are filled from JSON objects and arrays: which keys may be missing, repeated
 * or unknown, and what the array form accepts. Successful reads are compared with expected values,
 * and failures go through error_of, which gives the message, or "ok" when the text is accepted.
 * Stamped is described here to cover a field that is written but ignored on reading, which affects
 * both the object form and the number of elements in the array form.
 */
#include <gtest/gtest.h>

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

  // The error is placed at the closing brace, since until then the key could still follow.
  EXPECT_EQ(error_of<Layer>(R"({"name": "L", "bounds": [1, 2, 3, 4]})"),
            "missing field `kind` at line 1 column 37");
  EXPECT_EQ(error_of<Layer>(R"({"bounds": [1, 2, 3, 4]})"), "missing field `name` at line 1 column 24");
}

TEST(JsonRead, ADefaultReplacesOnlyAMissingKey) {
  // A null is a value that is present, so it is checked against the type and does not bring back
  // the default of true.
  EXPECT_EQ(error_of<Layer>(R"({"name":"L","bounds":[1,2,3,4],"kind":{"Image":["p"]},"visible":null})"),
            "invalid type: null, expected a boolean at line 1 column 68");
  EXPECT_EQ(error_of<Anim>(R"({"duration": "1"})"),
            "invalid type: string \"1\", expected f32 at line 1 column 16");
}

TEST(JsonRead, KeysInAnyOrderAndUnknownKeysSkippedWithTheirWholeValue) {
  // The skipped value holds a string with a closing brace, so a skip that merely counted braces
  // without reading strings would end too early.
  const auto box = json::read<Box2>(
      R"({"h": 4, "later": {"a": [1, {"b": null}], "c": "}"}, "w": 3, "y": 2, "x": 1, "z": [[]]})");
  ASSERT_TRUE(box.ok()) << box.error().message();
  EXPECT_EQ(*box, (Box2{1, 2, 3, 4}));
  // Repeating an unknown key is not an error; repeating a known one is.
  EXPECT_EQ(error_of<Box2>(R"({"q":1,"q":2,"x":1,"y":2,"w":3,"h":4})"), "ok");
  // Column 10 is the closing quote of the second key: the repeat is refused before its value is
  // read.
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
  // Every field of Anim has a default, so even an empty array is a complete record.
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
  // The order of the fields here is the order in the written text and in the array form.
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
  // `at` takes no place in the array, so the record has one element and the 5 at column 8 is one
  // too many.
  EXPECT_EQ(error_of<Stamped>("[true, 5]"), "trailing characters at line 1 column 8");
  EXPECT_EQ(error_of<Stamped>("[]"),
            "invalid length 0, expected struct Stamped with 1 elements at line 1 column 2");
}

}  // namespace json_test
