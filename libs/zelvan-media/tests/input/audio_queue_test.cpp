#include <algorithm>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>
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
  queue.push(ramp(AudioQueue::capacity + 8000));
  EXPECT_EQ(queue.size(), AudioQueue::capacity);
  std::vector<float> first(1, 0.0f);
  queue.mix_into(first, 1.0f);
  EXPECT_EQ(first[0], 8000.0f);

  // Pushes that cross the bound in steps drop the oldest too.
  AudioQueue stepped;
  constexpr int steps = AudioQueue::capacity / 1000 + 8;
  for (int i = 0; i < steps; ++i) stepped.push(ramp(1000, static_cast<float>(i * 1000)));
  EXPECT_EQ(stepped.size(), AudioQueue::capacity);
  std::vector<float> all(AudioQueue::capacity, 0.0f);
  stepped.mix_into(all, 1.0f);
  EXPECT_EQ(all.front(), 8000.0f);
  EXPECT_EQ(all.back(), static_cast<float>(steps * 1000 - 1));
}

// The queue's rule written plainly on a deque: push, drop the oldest beyond the capacity, drain
// from the front with per-channel peaks of the scaled values.
struct PlainQueue {
  std::deque<float> samples;
  void push(const std::vector<float>& in) {
    samples.insert(samples.end(), in.begin(), in.end());
    while (samples.size() > AudioQueue::capacity) samples.pop_front();
  }
  std::pair<float, float> mix_into(std::vector<float>& out, float gain) {
    float peaks[2] = {0.0f, 0.0f};
    for (std::size_t i = 0; i < out.size() && !samples.empty(); ++i) {
      const float v = samples.front() * gain;
      samples.pop_front();
      out[i] += v;
      if (std::fabs(v) > peaks[i % 2]) peaks[i % 2] = std::fabs(v);
    }
    return {peaks[0], peaks[1]};
  }
};

TEST(AudioQueue, WrapsAroundItsStorageLikeAPlainQueue) {
  // Odd lengths on both sides put the wrap point at either channel and in the middle of a
  // drain; sizes above the capacity make pushes drop the oldest across the wrap.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> push_len(0, 5000), drain_len(0, 4000);
  std::uniform_real_distribution<float> value(-1.5f, 1.5f);
  AudioQueue queue;
  PlainQueue plain;
  float next = 0.0f;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    std::vector<float> in(round % 50 == 49 ? AudioQueue::capacity + 3 : push_len(random));
    for (float& v : in) v = (next += 1.0f) * (round % 3 == 0 ? value(random) : 1e-4f);
    queue.push(in);
    plain.push(in);
    ASSERT_EQ(queue.size(), plain.samples.size());
    std::vector<float> out(drain_len(random)), expected;
    for (float& v : out) v = value(random);
    expected = out;
    const float gain = round % 4 == 0 ? 1.0f : value(random);
    ASSERT_EQ(queue.mix_into(out, gain), plain.mix_into(expected, gain));
    ASSERT_EQ(out, expected);
    ASSERT_EQ(queue.size(), plain.samples.size());
  }
}

}  // namespace
}  // namespace zelvan::media
