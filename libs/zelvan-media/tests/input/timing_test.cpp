// Placing an input's pictures and sound on the show's clock: the sound timeline, the arrival
// delay and the picture timeline, on synthetic data with instants given by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zelvan/media/arrival_delay.hpp"
#include "zelvan/media/picture_timeline.hpp"
#include "zelvan/media/sound_timeline.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

const TimePoint t0{1h};
constexpr std::size_t period_frames = 1600;  // a tick at 30 fps
constexpr auto period = 33'333'333ns;

// Stereo sound whose every sample is its frame's number on the source's timeline (both channels
// alike), so a test can tell which instant each sample of a tick came from.
std::vector<float> numbered(std::size_t first, std::size_t frames) {
  std::vector<float> v(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) v[2 * i] = v[2 * i + 1] = static_cast<float>(first + i);
  return v;
}

TimePoint time_of_frame(std::size_t frame) { return t0 + SoundTimeline::duration_of(frame); }

// The frame numbers a tick holds (left channel), 0 for silence.
std::vector<float> left(const std::vector<float>& sound) {
  std::vector<float> out;
  for (std::size_t i = 0; i < sound.size(); i += 2) out.push_back(sound[i]);
  return out;
}

std::vector<float> tick_ending(SoundTimeline& timeline, TimePoint end, std::size_t frames = period_frames) {
  std::vector<float> out(frames * 2, 0.0f);
  timeline.mix_until(end, out, 1.0f);
  return out;
}

// Expects the tick to hold frames first, first + 1, … from `from` on (the frames before it are
// a fade and not checked).
void expect_frames(const std::vector<float>& sound, std::size_t first, std::size_t from = 0) {
  const auto frames = left(sound);
  for (std::size_t i = from; i < frames.size(); ++i) ASSERT_EQ(frames[i], static_cast<float>(first + i)) << "at " << i;
}

TEST(SoundTimeline, EachTickTakesTheSoundOfItsTimeSeamlessly) {
  SoundTimeline timeline;
  // Blocks of 1024 frames, as a decoder gives them, stamped where they belong.
  for (std::size_t f = 0; f < 40000; f += 1024) timeline.push(numbered(f, 1024), time_of_frame(f));
  for (std::size_t k = 1; k <= 20; ++k) {
    SCOPED_TRACE(k);
    expect_frames(tick_ending(timeline, time_of_frame(k * period_frames)), (k - 1) * period_frames);
  }
  // A tick that covers three periods (ticks given up) takes all three.
  expect_frames(tick_ending(timeline, time_of_frame(23 * period_frames), 3 * period_frames), 20 * period_frames);
}

TEST(SoundTimeline, ABurstAfterAStallStaysInStep) {
  SoundTimeline timeline;
  std::size_t pushed = 0;
  const auto push_until = [&](std::size_t frame) {
    for (; pushed < frame; pushed += 480) timeline.push(numbered(pushed, 480), time_of_frame(pushed));
  };
  std::size_t k = 1;
  for (; k <= 30; ++k) {
    push_until(k * period_frames);
    expect_frames(tick_ending(timeline, time_of_frame(k * period_frames)), (k - 1) * period_frames);
  }
  // The source stalls for 0.3 s (9 ticks): the first tick fades out what is left, then silence.
  for (; k <= 39; ++k) {
    const auto sound = tick_ending(timeline, time_of_frame(k * period_frames));
    for (float v : left(sound)) ASSERT_EQ(v, 0.0f) << "tick " << k;
  }
  // Then everything it held comes at once. The next tick skips the stale sound and carries the
  // sound of its own time, after a short crossfade.
  push_until((k + 2) * period_frames);
  expect_frames(tick_ending(timeline, time_of_frame(k * period_frames)), (k - 1) * period_frames,
                SoundTimeline::fade_frames);
  ++k;
  expect_frames(tick_ending(timeline, time_of_frame(k * period_frames)), (k - 1) * period_frames);
}

TEST(SoundTimeline, SoundForLaterWaitsAndGapsAreSilent) {
  SoundTimeline timeline;
  // Sound that starts half a tick after this tick's start: silence first, then it (faded in).
  timeline.push(numbered(800, 1600), time_of_frame(800));
  auto sound = left(tick_ending(timeline, time_of_frame(1600)));
  for (std::size_t i = 0; i < 800; ++i) ASSERT_EQ(sound[i], 0.0f);
  EXPECT_GT(sound[800], 0.0f);
  EXPECT_LT(sound[800], 800.0f);
  EXPECT_EQ(sound[800 + SoundTimeline::fade_frames], 800.0f + SoundTimeline::fade_frames);

  // A gap of 10 ms in the stamps is heard as 10 ms of silence, the sound after it on time.
  SoundTimeline gapped;
  gapped.push(numbered(0, 1000), time_of_frame(0));
  gapped.push(numbered(1480, 1000), time_of_frame(1480));
  sound = left(tick_ending(gapped, time_of_frame(1600)));
  EXPECT_EQ(sound[0], 0.0f + 0);
  for (std::size_t i = 1000; i < 1480; ++i) ASSERT_EQ(sound[i], 0.0f) << i;
  for (std::size_t i = 1480; i < 1600; ++i) ASSERT_EQ(sound[i], static_cast<float>(i)) << i;

  // A block that repeats sound already queued adds only what is new.
  SoundTimeline repeated;
  repeated.push(numbered(0, 1000), time_of_frame(0));
  repeated.push(numbered(500, 1100), time_of_frame(500));
  expect_frames(tick_ending(repeated, time_of_frame(1600)), 0);
}

TEST(SoundTimeline, KeepsASecondAtMost) {
  SoundTimeline timeline;
  for (std::size_t f = 0; f < 96000; f += 1000) timeline.push(numbered(f, 1000), time_of_frame(f));
  EXPECT_EQ(timeline.size(), SoundTimeline::capacity);
  EXPECT_EQ(timeline.front_time(), time_of_frame(96000 - SoundTimeline::capacity / 2));
  // The oldest sound kept is still where it belongs.
  expect_frames(tick_ending(timeline, time_of_frame(48000 + period_frames)), 48000);
}

struct Arrival {
  std::chrono::nanoseconds at;        // after t0
  std::chrono::nanoseconds lateness;  // after its instant
  ArrivalDelay::Stream stream = ArrivalDelay::Stream::picture;
};
constexpr auto sound = ArrivalDelay::Stream::sound;

void observe(ArrivalDelay& delay, const Arrival& a) { delay.observe(t0 + a.at, t0 + a.at - a.lateness, a.stream); }

// Pictures every period from `from` for `length`, each `lateness` late.
void steady(ArrivalDelay& delay, std::chrono::nanoseconds from, std::chrono::nanoseconds length,
            std::chrono::nanoseconds lateness) {
  for (auto at = from; at < from + length; at += period) observe(delay, {at, lateness});
}

TEST(ArrivalDelay, CoversTheLatestOfPicturesAndSound) {
  ArrivalDelay delay;
  EXPECT_EQ(delay.delay(0ns), 0ns);
  observe(delay, {0ms, 10ms});
  observe(delay, {5ms, 25ms, sound});
  observe(delay, {33ms, 15ms});
  EXPECT_EQ(delay.delay(0ns), 25ms);
  // Data that comes early (a live source's sink hands it over as it comes) is taken as early as
  // all of it comes; data further ahead than the input keeps is not counted.
  ArrivalDelay early;
  observe(early, {0ms, -60ms});
  observe(early, {5ms, -20ms, sound});
  observe(early, {33ms, -45ms});
  EXPECT_EQ(early.delay(0ns), -20ms);
  observe(early, {40ms, -2s, sound});
  EXPECT_EQ(early.delay(0ns), -20ms);
  ArrivalDelay far_ahead;
  observe(far_ahead, {0ms, -2s});
  observe(far_ahead, {5ms, -2s, sound});
  EXPECT_EQ(far_ahead.delay(0ns), 0ns);
}

TEST(ArrivalDelay, APictureMayBeLateByTheLeadItIsAskedBeforeItsSound) {
  // The tick takes the sound up to its time less the delay and the picture of a period before
  // that: pictures later than the sound by up to that period need no more delay than the sound.
  struct Case {
    std::chrono::nanoseconds picture, sound, lead, delay;
  };
  for (const Case c : {Case{60ms, 5ms, period, 60ms - period}, Case{60ms, 40ms, period, 40ms},
                       Case{20ms, 5ms, period, 5ms}, Case{20ms, -15ms, period, 20ms - period}, Case{-40ms, -15ms, period, -15ms}, Case{60ms, 5ms, 0ns, 60ms}}) {
    ArrivalDelay delay;
    for (auto at = 0ms; at < 1s; at += 1ms) {
      if (at.count() % 33 == 0) observe(delay, {at, c.picture});
      if (at.count() % 21 == 0) observe(delay, {at, c.sound, sound});
    }
    EXPECT_EQ(delay.delay(c.lead), c.delay) << "pictures " << c.picture.count() << " ns late, sound "
                                             << c.sound.count() << " ns, lead " << c.lead.count() << " ns";
  }
}

TEST(ArrivalDelay, ABurstAfterAPauseIsNotCounted) {
  // 0.3 s with nothing, then the held pictures at once, each later than the one before it, and
  // the held sound right after them (or before them, or none), then both back on time. The
  // stream that came back second was counted in full, and held the input 300 ms late for two
  // seconds, then dropped nine pictures at once.
  enum Sound { none, after_pictures, before_pictures };
  for (const Sound held_sound : {none, after_pictures, before_pictures}) {
    SCOPED_TRACE(held_sound);
    ArrivalDelay delay;
    const auto both_on_time = [&](std::chrono::milliseconds from, std::chrono::milliseconds length) {
      for (auto at = from; at < from + length; at += 1ms) {
        if (at.count() % 33 == 0) observe(delay, {at, 10ms});
        if (held_sound != none && at.count() % 20 == 0) observe(delay, {at, 5ms, sound});
      }
    };
    both_on_time(0ms, 1s);
    ASSERT_EQ(delay.delay(0ns), 10ms);
    const auto sound_burst = [&](std::chrono::milliseconds at) {
      for (int i = 15; i >= 0; --i) observe(delay, {at, i * 20ms + 5ms, sound});
    };
    if (held_sound == before_pictures) sound_burst(1300ms);
    for (int i = 9; i >= 0; --i) observe(delay, {1301ms, i * period + 10ms});
    if (held_sound == after_pictures) sound_burst(1302ms);
    EXPECT_EQ(delay.delay(0ns), 10ms);
    both_on_time(1310ms, 1s);
    EXPECT_EQ(delay.delay(0ns), 10ms);
  }
}

TEST(ArrivalDelay, SoundInBurstsBesidePicturesOnTimeCounts) {
  ArrivalDelay delay;
  // Pictures every period on time; sound 150 ms late, every 200 ms.
  for (auto at = 0ms; at < 2s; at += 1ms) {
    if (at.count() % 33 == 0) observe(delay, {at, 2ms});
    if (at.count() % 200 == 0) observe(delay, {at, 150ms, sound});
  }
  EXPECT_EQ(delay.delay(0ns), 150ms);
}

TEST(ArrivalDelay, AStreamLateForASecondIsTakenAsItIs) {
  ArrivalDelay delay;
  steady(delay, 0ms, 1s, 10ms);
  steady(delay, 1300ms, 900ms, 200ms);
  EXPECT_EQ(delay.delay(0ns), 10ms);
  steady(delay, 2200ms, 200ms, 200ms);
  EXPECT_EQ(delay.delay(0ns), 200ms);
}

TEST(ArrivalDelay, ComesDownInOneStepOnceAPeakHasLeftTheWindow) {
  ArrivalDelay delay;
  steady(delay, 0ms, 1s, 10ms);
  observe(delay, {1s, 250ms});  // one picture held up (the machine busy for a moment)
  steady(delay, 1s + period, 1900ms, 10ms);
  EXPECT_EQ(delay.delay(0ns), 250ms) << "still in the window";
  steady(delay, 2900ms + period, 200ms, 10ms);
  EXPECT_EQ(delay.delay(0ns), 10ms) << "back at once, not over tens of seconds";
}

TEST(ArrivalDelay, JitterOfLessThanAFrameDoesNotMoveItDown) {
  // Lateness wandering between 5 and 35 ms: the delay settles at the largest and stays there,
  // so the picture taken at each tick moves with the source, never a frame back or forth.
  ArrivalDelay delay;
  std::vector<std::chrono::nanoseconds> delays;
  for (int i = 0; i < 600; ++i) {
    observe(delay, {i * period, (i % 7 == 0 ? 35ms : 5ms + (i % 5) * 4ms) - (i > 300 ? 20ms : 0ms)});
    if (i > 60) delays.push_back(delay.delay(0ns));
  }
  for (const auto d : delays) EXPECT_EQ(d, 35ms);
}

picture::SharedFrame picture(std::uint32_t width) { return std::make_shared<const picture::Frame>(picture::Frame{{}, width, 1}); }

TEST(PictureTimeline, GivesThePictureOfTheTime) {
  PictureTimeline pictures;
  EXPECT_FALSE(pictures.at(t0));
  const auto a = picture(1), b = picture(2), c = picture(3);
  pictures.add(a, t0, t0, 0ns);
  pictures.add(b, t0 + period, t0 + period, 0ns);
  pictures.add(c, t0 + 2 * period, t0 + 2 * period, 0ns);
  EXPECT_EQ(pictures.at(t0 + period + 1ms), b);
  EXPECT_EQ(pictures.at(t0 + 5 * period), c);
  EXPECT_EQ(pictures.at(t0 - 1s), a) << "the oldest when all are later";
  EXPECT_EQ(pictures.latest(), c);
  // A picture drawn in memory holds for every time.
  const auto title = picture(4);
  pictures.set(title);
  EXPECT_EQ(pictures.at(t0 - 1s), title);
  // After it, and after a picture stamped earlier than the last (a seek), only the new ones count.
  pictures.add(b, t0 + 9 * period, t0 + 9 * period, 0ns);
  pictures.add(a, t0, t0, 0ns);
  EXPECT_EQ(pictures.at(t0 + 20 * period), a);
}

TEST(PictureTimeline, KeepsOnlyWhatATickMayStillAskFor) {
  PictureTimeline pictures;
  std::vector<picture::SharedFrame> added;
  for (std::uint32_t i = 0; i < 10; ++i) {
    added.push_back(picture(i));
    pictures.add(added.back(), t0 + i * 10ms, t0 + i * 10ms, 0ns);
  }
  // Those a tick may still ask for: the newest of those due 150 ms before the last arrival and
  // every one after it.
  EXPECT_EQ(pictures.at(t0), added[0]);
  for (std::uint32_t i = 10; i < 50; ++i) pictures.add(picture(i), t0 + i * 10ms, t0 + i * 10ms, 0ns);
  EXPECT_EQ(pictures.at(t0)->width, 34u);
  // An input given a long delay keeps more, up to a second of pictures at 30 fps.
  PictureTimeline delayed;
  for (std::uint32_t i = 0; i < 50; ++i) delayed.add(picture(i), t0 + i * 10ms, t0 + i * 10ms, 1s);
  EXPECT_EQ(delayed.at(t0)->width, 50u - PictureTimeline::kept);
  // Pictures due long before the latest arrival go even before there are four.
  PictureTimeline sparse;
  sparse.add(added[0], t0, t0, 0ns);
  sparse.add(added[1], t0 + 200ms, t0 + 200ms, 0ns);
  sparse.add(added[2], t0 + 400ms, t0 + 400ms, 0ns);
  EXPECT_EQ(sparse.at(t0), added[1]);
}

TEST(PictureTimeline, TakesEachPictureOnceWhenTheirStampsFallAtTheTicks) {
  // Pictures stamped a millisecond either side of the ticks' instants, and a source of twice the
  // ticks' rate: once settled (one uneven step at most) each tick goes on from the picture the
  // last one took, by one picture (two at the double rate). taken_at() alone showed one twice and
  // skipped the next, tick after tick. And each shows the picture of its own instant, not one a
  // frame older.
  struct Case {
    std::chrono::nanoseconds picture_period;
    std::uint32_t step;  // pictures a tick goes on by
  };
  for (const Case c : {Case{period, 1}, Case{period / 2, 2}}) {
    SCOPED_TRACE(c.step);
    PictureTimeline pictures;
    std::vector<std::uint32_t> shown;
    std::uint32_t added = 0;
    for (std::uint32_t tick = 1; tick < 60; ++tick) {
      const auto when = t0 + tick * period;
      for (; added * c.picture_period <= tick * period + 2ms; ++added) {
        const auto jitter = added % 3 == 0 ? 1ms : -1ms;
        pictures.add(picture(added), t0 + added * c.picture_period + jitter, when, 0ns);
      }
      shown.push_back(pictures.take(when).frame->width);
    }
    std::vector<std::size_t> uneven;  // ticks that did not go on by `step`
    for (std::size_t i = 1; i < shown.size(); ++i)
      if (shown[i] != shown[i - 1] + c.step) uneven.push_back(i);
    EXPECT_LE(uneven.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown.back(), 59 * c.step) << ::testing::PrintToString(shown);
  }
}

TEST(PictureTimeline, ALateOrMissingPictureIsStillRepeatedOrSkippedOnce) {
  PictureTimeline pictures;
  for (std::uint32_t i = 0; i < 3; ++i) pictures.add(picture(i), t0 + i * period + 10ms, t0 + i * period + 10ms, 0ns);
  EXPECT_EQ(pictures.take(t0 + 2 * period + 15ms).frame->width, 2u);
  // The next picture has not come: the last one again.
  EXPECT_EQ(pictures.take(t0 + 3 * period + 15ms).frame->width, 2u);
  // It never comes; the one after is there, well before the instant: it goes on from there.
  pictures.add(picture(4), t0 + 4 * period + 10ms, t0 + 4 * period + 10ms, 0ns);
  EXPECT_EQ(pictures.take(t0 + 4 * period + 15ms).frame->width, 4u);
}

}  // namespace
}  // namespace zelvan::media
