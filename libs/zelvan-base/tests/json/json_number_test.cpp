/*
 * Checks the decimal text that json::number_text gives floats and doubles, and that float text
 * reads back to the same bits with no digit to spare. The first test pins fixed values, many of
 * them near the points where plain decimals turn into exponents. The other two draw 32-bit
 * patterns from generators with fixed seeds, so each run sees the same floats, and they skip
 * infinities and NaNs first.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "json/support.hpp"

namespace json_test {

TEST(JsonNumbers, FloatTexts) {
  const std::vector<std::pair<float, std::string>> cases = {
      {48.0f, "48.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {1.25f, "1.25"},
      {0.5f, "0.5"},
      {1920.0f, "1920.0"},
      {-18.0f, "-18.0"},
      {0.1f, "0.1"},
      {0.32f, "0.32"},
      {0.05f, "0.05"},
      {0.006f, "0.006"},
      {123456789.0f, "123456790.0"},
      {16777216.0f, "16777216.0"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e13"},
      {1.5e13f, "1.5e13"},
      {1e20f, "1e20"},
      {3.4028235e38f, "3.4028235e38"},
      {0.000001f, "0.000001"},
      {0.0000015f, "0.0000015"},
      {1e-7f, "1e-7"},
      {1.5e-7f, "1.5e-7"},
      {1.1754944e-38f, "1.1754944e-38"},
      {1e-45f, "1e-45"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(json::number_text(value), text) << value;
  }
  // The switch to an exponent depends on the type: the double 1e15 is still written out and 1e-6
  // is not, while the float 1e13 already has an exponent and the float 0.000001 does not.
  EXPECT_EQ(json::number_text(0.1), "0.1");
  EXPECT_EQ(json::number_text(1e15), "1000000000000000.0");
  EXPECT_EQ(json::number_text(1e16), "1e16");
  EXPECT_EQ(json::number_text(1e-5), "0.00001");
  EXPECT_EQ(json::number_text(1e-6), "1e-6");
  EXPECT_EQ(json::number_text(1.8446744073709552e19), "1.8446744073709552e19");
}

// Every finite float, written and read back, is the same float, and its text always shows a
// fraction or an exponent.
TEST(JsonNumbers, FloatsRoundTripOverRandomBitPatterns) {
  std::mt19937 random(20240601);
  int checked = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    const auto text = json::write_compact(value).value();
    ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
    const auto back = json::read<float>(text);
    ASSERT_TRUE(back.ok()) << text;
    // Bits are compared because == treats -0.0 and 0.0 as equal and would miss a lost sign.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value)) << text;
    ++checked;
  }
  // One pattern in 256 has the exponent of an infinity or NaN, so about 996,000 of the million
  // remain.
  EXPECT_GT(checked, 990'000);
}

// The shortest text: one digit fewer never reads back as the same float.
TEST(JsonNumbers, FloatTextIsShortest) {
  std::mt19937 random(7);
  for (int i = 0; i < 20'000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value) || value == 0) continue;
    const std::string text = json::number_text(value);
    int digits = 0;
    // Zeros are not counted, so the padding in 1920.0 adds nothing and the count is 3.
    for (const char c : text.substr(0, text.find('e'))) digits += c >= '1' && c <= '9' ? 1 : 0;
    if (digits <= 1) continue;
    char shorter[64];
    // %e prints one digit before the point, so a precision of digits - 2 gives digits - 1 in
    // total: 1920.0 is tried as 1.9e+03, which reads back as 1900.
    std::snprintf(shorter, sizeof shorter, "%.*e", digits - 2, static_cast<double>(value));
    ASSERT_NE(std::strtof(shorter, nullptr), value) << text << " vs " << shorter;
  }
}

}  // namespace json_test
