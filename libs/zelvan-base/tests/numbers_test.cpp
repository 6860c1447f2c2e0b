/*
 * Pins down the edge cases of the numeric helpers: casts that clamp, rounding, minimum and maximum
 * with NaN, integer keys that order floats by magnitude, and checked picture sizes. NaN recurs
 * throughout, as ordinary comparisons with it are false and a plain cast of it to an integer is
 * undefined.
 */
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

#include "zelvan/base/numbers.hpp"

using namespace zelvan;

namespace {
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
}  // namespace

TEST(SaturatingCast, BoundsInfinitiesAndNaN) {
  EXPECT_EQ(saturating_cast<std::uint8_t>(inf), 255);
  EXPECT_EQ(saturating_cast<std::uint8_t>(-inf), 0);
  EXPECT_EQ(saturating_cast<std::uint8_t>(qnan), 0);
  EXPECT_EQ(saturating_cast<std::uint8_t>(255.9f), 255);
  EXPECT_EQ(saturating_cast<std::uint8_t>(256.0f), 255);
  EXPECT_EQ(saturating_cast<std::uint8_t>(-0.5f), 0);
  EXPECT_EQ(saturating_cast<std::int32_t>(inf), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(saturating_cast<std::int32_t>(-inf), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(saturating_cast<std::int32_t>(3e9f), std::numeric_limits<std::int32_t>::max());
  // In range the cast truncates toward zero: -1.9 gives -1, not -2.
  EXPECT_EQ(saturating_cast<std::int32_t>(-1.9f), -1);
  EXPECT_EQ(saturating_cast<std::uint32_t>(-1.0f), 0u);
  // The largest uint32 has no exact float and rounds up to 4294967296, so a check for values above
  // that rounded limit would let this one through.
  EXPECT_EQ(saturating_cast<std::uint32_t>(4294967296.0f), std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(saturating_cast<std::int64_t>(9.3e18f), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturating_cast<std::int64_t>(-9.3e18f), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(saturating_cast<std::uint64_t>(1e30), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(saturating_cast<std::int16_t>(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(RoundTo, HalvesAwayFromZero) {
  struct Case {
    float in;
    int out;
  };
  // 2.5 to 3 rules out rounding halves to even. 0.49999997 rules out adding 0.5 and flooring,
  // since that float sum rounds up to 1.
  for (const auto c : {Case{0.5f, 1}, Case{1.5f, 2}, Case{2.5f, 3}, Case{-0.5f, -1}, Case{-2.5f, -3},
                       Case{0.49999997f, 0}, Case{127.5f, 128}}) {
    EXPECT_EQ(round_to<int>(c.in), c.out) << c.in;
  }
  EXPECT_EQ(round_to<std::uint8_t>(254.5f), 255);
  EXPECT_EQ(round_to<std::uint8_t>(300.0f), 255);
  EXPECT_EQ(round_to<std::uint8_t>(qnan), 0);
}

TEST(NanMinMax, IgnoreNaN) {
  EXPECT_EQ(nan_min(qnan, 2.0f), 2.0f);
  EXPECT_EQ(nan_min(2.0f, qnan), 2.0f);
  EXPECT_EQ(nan_max(qnan, -3.0f), -3.0f);
  EXPECT_EQ(nan_max(1.0f, 4.0f), 4.0f);
  EXPECT_EQ(nan_min(1.0f, 4.0f), 1.0f);
  // With two NaNs there is no number to prefer; isnan is needed because NaN never equals itself.
  EXPECT_TRUE(std::isnan(nan_max(qnan, qnan)));
}

TEST(MagnitudeKey, OrdersMagnitudesAndTakesNaNAsNothing) {
  // Ascending magnitudes, either sign: the keys ascend too and read back as the magnitude.
  const float ascending[] = {0.0f, -1e-45f, 1e-38f, -0.25f, 0.5f, -1.0f, 3e38f, -inf};
  for (std::size_t i = 0; i < std::size(ascending); ++i) {
    EXPECT_EQ(magnitude_from_key(magnitude_key(ascending[i])), std::fabs(ascending[i])) << i;
    if (i > 0) {
      EXPECT_LT(magnitude_key(ascending[i - 1]), magnitude_key(ascending[i])) << i;
    }
  }
  EXPECT_EQ(magnitude_key(-0.0f), 0);
  // NaN shares the key of zero, so it can't win a search for the largest magnitude.
  EXPECT_EQ(magnitude_key(qnan), 0);
  EXPECT_EQ(magnitude_key(-qnan), 0);
}

TEST(PictureBytes, RefusesOverflowAndHugeSizes) {
  EXPECT_EQ(picture_bytes(1920, 1080), std::optional<std::size_t>(1920u * 1080u * 4u));
  EXPECT_EQ(picture_bytes(0, 1080), std::optional<std::size_t>(0));
  // 65536 × 65536 × 4 wraps to 0 in 32 bits; here it is simply too large.
  EXPECT_FALSE(picture_bytes(65536, 65536));
  EXPECT_FALSE(picture_bytes(std::numeric_limits<std::uint64_t>::max(), 2));
  // The product is 2^64, which wraps to 0 in 64 bits, so the check can't rely on the multiplied
  // result.
  EXPECT_FALSE(picture_bytes(1ull << 32, 1ull << 32));
  // 16384 × 16384 × 4 is exactly 2^30 bytes and still passes; one more column adds 65536 bytes and
  // is refused.
  EXPECT_TRUE(picture_bytes(16384, 16384));
  EXPECT_FALSE(picture_bytes(16385, 16384));
}
