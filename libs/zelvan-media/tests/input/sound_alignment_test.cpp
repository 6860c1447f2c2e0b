// The sound of each tick meets the picture the tick takes: an input fed pictures and numbered
// sound on instants given by hand, taken tick by tick as the mixer does.
#include <gtest/gtest.h>

#include <vector>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

constexpr std::size_t tick_frames = 1600;  // sample frames of a tick at 30 fps
constexpr auto period = 33'333'333ns;

struct Fed {
  std::shared_ptr<InputRuntime> input;
  TimePoint base;  // the instant of sound frame 0, ahead of the clock so nothing arrives late
};

Fed colour_input() {
  testing::init_gstreamer();
  return {InputRuntime::start(SourceKind::Color{{0, 0, 0, 255}}, 4, 2), std::chrono::steady_clock::now() + 10s};
}

// The input's sound for a tick: a mixer's call after it took the tick's picture.
struct Tick {
  std::uint32_t picture = 0;  // the picture's width: its number + 1
  float first_sound = 0;      // the number of the tick's first sound frame
};

Tick take(InputRuntime& input, TimePoint at) {
  const auto frame = input.frame_at(at - period, period);
  std::vector<float> sound(tick_frames * 2, 0.0f);
  input.mix_audio_until(at, sound, 1.0f);
  return {frame ? frame->width : 0, sound[0]};
}

// Sound frames numbered from `first` (both channels alike), stamped where they belong.
void push_numbered(InputRuntime& input, TimePoint base, std::size_t first, std::size_t frames) {
  std::vector<float> v(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) v[2 * i] = v[2 * i + 1] = static_cast<float>(first + i);
  input.push_audio(v, base + SoundTimeline::duration_of(first));
}

void push_picture(InputRuntime& input, std::uint32_t number, TimePoint due) {
  input.set_frame(picture::Frame::solid(number + 1, 1, 0xff000000u).value(), due);
}

TEST(SoundAlignment, EachTicksSoundStartsWhereItsPictureWasCaptured) {
  // Wherever the source's frames fall between the ticks, once settled the tick's sound begins
  // with the sound captured with its picture, within the few milliseconds the sound timeline
  // lets pass to keep the sound seamless; before, it began up to a frame away from it.
  for (const auto phase : {0ms, 5ms, 16ms, 17ms, 30ms}) {
    SCOPED_TRACE(phase.count());
    auto [input, base] = colour_input();
    std::vector<Tick> ticks;
    for (std::uint32_t k = 0; k < 40; ++k) {
      push_picture(*input, k, base + k * period + phase);
      push_numbered(*input, base, k * tick_frames, tick_frames);
      ticks.push_back(take(*input, base + (k + 1) * period));
    }
    const float phase_frames = static_cast<float>(phase.count() * 48);
    const float tolerance = static_cast<float>(SoundTimeline::tolerance.count() * 48);
    for (std::uint32_t k = 20; k < ticks.size(); ++k) {
      ASSERT_GT(ticks[k].picture, 0u);
      const float picture_frame = static_cast<float>((ticks[k].picture - 1) * tick_frames) + phase_frames;
      EXPECT_NEAR(ticks[k].first_sound, picture_frame, tolerance) << "tick " << k;
    }
  }
}

TEST(SoundAlignment, SoundStaysSeamlessBesidePicturesOfAnotherRate) {
  // 25 pictures a second against 30 ticks: how much earlier the picture taken is than the
  // instant asked for wanders over a frame, and the sound must not jump with it.
  auto [input, base] = colour_input();
  constexpr auto picture_period = 40ms;
  std::uint32_t next_picture = 0;
  std::vector<float> firsts;
  for (std::uint32_t k = 0; k < 90; ++k) {
    const TimePoint at = base + (k + 1) * period;
    for (; base + next_picture * picture_period <= at; ++next_picture)
      push_picture(*input, next_picture, base + next_picture * picture_period);
    push_numbered(*input, base, k * tick_frames, tick_frames);
    firsts.push_back(take(*input, at).first_sound);
  }
  for (std::size_t k = 31; k < firsts.size(); ++k)
    EXPECT_EQ(firsts[k], firsts[k - 1] + tick_frames) << "tick " << k;
}

}  // namespace
}  // namespace zelvan::media
