#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <vector>

#include "zelvan/media/audio_queue.hpp"

namespace zelvan::media {
namespace {

std::vector<float> ramp(std::size_t n, float from = 0.0f) {
  std::vector<float> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

TEST(AudioQueue, MixTakesFromTheFrontAndKeepsTheRestInOrder) {
  AudioQueue queue;
  queue.push(ramp(10));
  std::vector<float> out{100, 100, 100, 100};
  const auto peaks = queue.mix_into(out, 1.0f);
  EXPECT_EQ(out, (std::vector<float>{100, 101, 102, 103}));
  EXPECT_EQ(peaks, std::make_pair(2.0f, 3.0f));
  EXPECT_EQ(queue.size(), 6u);

  // A longer buffer takes what is left and leaves its tail as it was.
  std::vector<float> rest(8, -1.0f);
  queue.mix_into(rest, 1.0f);
  EXPECT_EQ(rest, (std::vector<float>{3, 4, 5, 6, 7, 8, -1, -1}));
  EXPECT_TRUE(queue.empty());
}

TEST(AudioQueue, PeaksAreOfTheScaledValuesPerChannel) {
  AudioQueue queue;
  const float samples[] = {1.0f, -2.0f};
  queue.push(samples);
  std::vector<float> out(2, 0.0f);
  EXPECT_EQ(queue.mix_into(out, 0.5f), std::make_pair(0.5f, 1.0f));
  EXPECT_EQ(out, (std::vector<float>{0.5f, -1.0f}));

  // Nothing queued: nothing added, zero peaks.
  EXPECT_EQ(queue.mix_into(out, 1.0f), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(out, (std::vector<float>{0.5f, -1.0f}));

  // NaN is mixed in but never becomes a peak.
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), 0.25f, -0.75f, 0.0f};
  queue.push(odd);
  std::vector<float> four(4, 0.0f);
  EXPECT_EQ(queue.mix_into(four, 1.0f), std::make_pair(0.75f, 0.25f));
  EXPECT_TRUE(std::isnan(four[0]));
}

TEST(AudioQueue, KeepsOnlyTheNewestSamples) {
  AudioQueue queue;
  queue.push(ramp(40000));
  EXPECT_EQ(queue.size(), AudioQueue::capacity);
  std::vector<float> first(1, 0.0f);
  queue.mix_into(first, 1.0f);
  EXPECT_EQ(first[0], 8000.0f);

  // Pushes that cross the bound in steps drop the oldest too.
  AudioQueue stepped;
  for (int i = 0; i < 40; ++i) stepped.push(ramp(1000, static_cast<float>(i * 1000)));
  EXPECT_EQ(stepped.size(), AudioQueue::capacity);
  std::vector<float> all(AudioQueue::capacity, 0.0f);
  stepped.mix_into(all, 1.0f);
  EXPECT_EQ(all.front(), 8000.0f);
  EXPECT_EQ(all.back(), 39999.0f);
}

}  // namespace
}  // namespace zelvan::media
