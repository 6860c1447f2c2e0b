/*
 * Checks how single values are read: enumerations, integers at the limits of their types, floating
 * point numbers, optionals, strings and white space. Most cases read a small text and compare the
 * result with a C++ value. Floats are narrowed to the nearest value, so results that underflow to
 * zero are accepted and keep their sign, which needs a check of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/support.hpp"

namespace json_test {

TEST(JsonRead, EnumerationForms) {
  EXPECT_EQ(json::read<Anim>(R"({"kind": "Fade"})")->kind, AnimKind::Fade);
  // An enumerator may also be written as an object with the name as its one key and null as its
  // value, the form used for variants.
  EXPECT_EQ(json::read<Anim>(R"({"kind": {"Fade": null}})")->kind, AnimKind::Fade);
  EXPECT_EQ(json::read<Anim>(R"({"kind": { "Fade" : null } })")->kind, AnimKind::Fade);
  EXPECT_EQ(json::read<Align>(R"("Center")").value(), Align::Center);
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
  // 16777217 is 2^24 + 1, which no float can hold. It lies midway between 16777216 and 16777218,
  // and the tie goes to the even one.
  EXPECT_EQ(json::read<float>("16777217").value(), 16777216.0f);
  EXPECT_EQ(json::read<float>("-2.5E-3").value(), -0.0025f);
  // -0.0 == 0.0 holds, so only the sign bit shows that the minus survived.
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
  // Inside an array null is an element without a value, so the length stays 2.
  EXPECT_EQ(input->slots, (std::vector<std::optional<std::string>>{std::nullopt, "x"}));
  EXPECT_EQ(json::read<Input>(R"({"name": "a", "kind": "Screen", "since": 5})")->since, 5);
}

TEST(JsonRead, StringsUnescapeAndStayUtf8) {
  EXPECT_EQ(json::read<std::string>(R"("a\"b\\c\/d\b\f\n\r\t")").value(), "a\"b\\c/d\b\f\n\r\t");
  // The last two escapes are a surrogate pair and must be joined into one code point, four bytes
  // in UTF-8.
  EXPECT_EQ(json::read<std::string>(R"("\u00e9\u20AC\ud83d\ude00")").value(), "é€😀");
  EXPECT_EQ(json::read<std::string>("\"é€😀\"").value(), "é€😀");
  // Built with a length, because a plain literal would end at the zero byte and give an empty
  // string.
  EXPECT_EQ(json::read<std::string>(R"("\u0000")").value(), std::string(1, '\0'));
}

TEST(JsonRead, WhiteSpaceIsOnlySpaceTabLineFeedAndCarriageReturn) {
  EXPECT_EQ(error_of<Box2>(" \t\r\n[1,2,3,4] \t\r\n"), "ok");
  // These three bytes are the UTF-8 byte order mark, which is not skipped.
  EXPECT_EQ(error_of<Box2>("\xEF\xBB\xBF[1,2,3,4]"), "expected value at line 1 column 1");
  EXPECT_EQ(error_of<Box2>("\f[1,2,3,4]"), "expected value at line 1 column 1");
  EXPECT_EQ(error_of<Box2>("[1,2,3,4]\v"), "trailing characters at line 1 column 10");
}

}  // namespace json_test
