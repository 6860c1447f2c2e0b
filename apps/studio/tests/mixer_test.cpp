// Whole mixer ticks over an engine on synthetic media: what monitors, thumbnails, outputs and
// statistics receive.
#include "engine/mixer.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

// The wanted width is only a starting point. For 720x576 and target 224, keeping the aspect would
// need a height of 179.2; the expected 178 is the even number below, and 222 is the even width
// that goes with it (178 × 1.25 = 222.5). A small source is enlarged, 64x36 to 224x126. For
// 7680x16 the height would be under half a row, so both sides end at the floor of 2 and the aspect
// is given up.
TEST(ReducedSize, KeepsTheAspectWithEvenSidesOfAtLeastTwo) {
  struct Case {
    std::uint32_t width, height, target, out_width, out_height;
  };
  for (const auto& c : std::vector<Case>{{1920, 1080, 640, 640, 360},
                                         {1920, 1080, 224, 224, 126},
                                         {1280, 720, 640, 640, 360},
                                         {720, 576, 224, 222, 178},
                                         {64, 36, 224, 224, 126},
                                         {7680, 16, 224, 2, 2}}) {
    EXPECT_EQ(reduced_size(c.width, c.height, c.target), std::make_pair(c.out_width, c.out_height))
        << c.width << "x" << c.height << " to " << c.target;
  }
}

// An output that keeps the last picture and sound it was given.
class RecordingOutput final : public MediaOutput {
 public:
  // Held jointly by the test and the output, because the output itself is moved into the engine's
  // slot and the test has no other way to see what was pushed.
  struct Record {
    picture::SharedFrame frame;
    std::vector<float> sound;
    std::chrono::steady_clock::time_point at;
    int pushes = 0;
  };
  explicit RecordingOutput(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  void push(const picture::SharedFrame& frame, std::span<const float> sound, std::chrono::steady_clock::time_point at) override {
    record_->frame = frame;
    record_->at = at;
    // The span is only a view of the caller's samples, so they are copied out here. The frame is
    // kept as the same shared pointer, which lets tests check that two receivers got one picture
    // and not equal copies.
    record_->sound.assign(sound.begin(), sound.end());
    ++record_->pushes;
  }
  void stop() override {}
  media::OutputStatus status() const override { return media::OutputStatus::Live; }
  const media::OutputTarget& target() const override { return target_; }
  std::chrono::steady_clock::time_point started() const override { return {}; }

 private:
  std::shared_ptr<Record> record_;
  media::OutputTarget target_ = media::OutputTarget::Hls{"/tmp/x"};
};

class MixerTick : public EngineTest {
 protected:
  // Puts a slot straight into the engine's shared output list, under its lock, instead of starting
  // an output through the engine, so no encoder or server is involved. Each call takes the next
  // number for its slot, and the returned record fills up as the mixer ticks.
  std::shared_ptr<RecordingOutput::Record> output(OutputSource source) {
    auto record = std::make_shared<RecordingOutput::Record>();
    shared_of(engine)->outputs.lock()->push_back(
        OutputSlot{std::move(source), std::make_unique<RecordingOutput>(record), next_output_++, 0, {}});
    return record;
  }

 private:
  std::uint64_t next_output_ = 1;
};

TEST_F(MixerTick, WithNoInputsEveryPictureIsBlackAndTheSoundSilent) {
  const auto fed = output(OutputSource::Program{});
  tick();
  const Monitors m = engine.monitors();
  const auto black = picture::Frame::solid(64, 36, 0xff000000).value();
  EXPECT_EQ(*m.program_full, black);
  EXPECT_EQ(*m.program, picture::Frame::solid(640, 360, 0xff000000).value());
  EXPECT_EQ(*m.preview, *m.program);
  EXPECT_TRUE(m.thumbs.empty());
  EXPECT_FALSE(m.multiview);
  EXPECT_EQ(m.tick, 1u);
  // Compares pointers, not pixels: the output is handed the very picture that the monitors hold.
  EXPECT_EQ(fed->frame, m.program_full);
  EXPECT_EQ(engine.program_frame(), m.program_full);
  EXPECT_EQ(fed->sound, std::vector<float>(3200, 0.0f));  // 1 600 stereo sample frames at 30 fps
}

TEST_F(MixerTick, ATickTakesItsOwnTimeAndTheSoundOfEveryPeriodSinceTheLast) {
  const auto a = add(camera(), "a");
  const auto fed = output(OutputSource::Program{});
  // A second ahead of the hand-moved clock, so the checks below fail if the mixer uses the clock's
  // present time where it should use the instant it was given.
  const auto at = clock.now() + 1s;
  // After two ticks given up: three periods of sound, the outputs told the tick's instant, the
  // inputs asked for the sound that ends then and the picture of a period before (the instant
  // the tick's sound starts, by the tick's own period).
  mixer.tick(TickTime{at, 3});
  EXPECT_EQ(fed->sound.size(), 3 * 3200u);
  EXPECT_EQ(fed->at, at);
  EXPECT_EQ(source(a)->asked_sound_end(), at);
  EXPECT_EQ(source(a)->asked_picture(), at - period);
  // A stall of minutes brings a second of sound at most.
  mixer.tick(TickTime{at + 100s, 3000});
  // At 30 fps the 3000 periods are 100 s of sound; the limit of 30 periods leaves 30 × 3200 =
  // 96,000 floats.
  EXPECT_EQ(fed->sound.size(), 30 * 3200u);
}

TEST_F(MixerTick, ThumbnailsAreRebuiltOnEveryFourthTickOnly) {
  const auto a = add(color({255, 0, 0, 255}), "a");
  add(microphone(), "mic");  // no picture: no thumbnail
  tick();
  ASSERT_EQ(engine.monitors().thumbs.size(), 1u);
  const auto first = engine.monitors().thumbs.at(a);
  EXPECT_EQ(first->width, 224u);
  EXPECT_EQ(first->height, 126u);

  // Tick 1 built the thumbnails, so b, added after it, has to wait through ticks 2, 3 and 4 and
  // appears on tick 5.
  const auto b = add(color({0, 0, 255, 255}), "b");
  for (int i = 1; i < 4; ++i) {
    tick();
    EXPECT_EQ(engine.monitors().thumbs.size(), 1u) << "tick " << i;
    EXPECT_EQ(engine.monitors().thumbs.at(a), first) << "kept as it was";
  }
  tick();
  EXPECT_EQ(engine.monitors().thumbs.size(), 2u);
  EXPECT_TRUE(engine.monitors().thumbs.contains(b));
  // Pointer equality again: tick 5 is a rebuild, yet an unchanged picture keeps its existing
  // thumbnail.
  EXPECT_EQ(engine.monitors().thumbs.at(a), first) << "its picture has not changed";
  EXPECT_EQ(engine.monitors().tick, 5u);

  // Shown on preview with an effect, a's picture is a new one: so is its thumbnail.
  InputConfig brightened = config_of(color({255, 0, 0, 255}), "a");
  brightened.effects.color = ColorCorrection{.enabled = true, .brightness = 1.0f};
  engine.update_input(a, brightened);
  engine.set_preview(a);
  // From tick 5, four more ticks reach tick 9, the next one that rebuilds thumbnails. With fewer,
  // the old red thumbnail would still be there.
  ticks(4);
  EXPECT_EQ(*engine.monitors().thumbs.at(a), picture::Frame::solid(224, 126, 0xffffffff).value());
}

TEST_F(MixerTick, EachOutputReceivesItsSourcesPictureAndSound) {
  const auto a = add(camera(), "a");
  const auto program = output(OutputSource::Program{});
  const auto multiview = output(OutputSource::Multiview{});
  const auto one_input = output(OutputSource::Input{a});
  // No input has this number. The output must still be fed at each tick, with a black picture and
  // a full period of sound, so that its stream has no gap.
  const auto unknown = output(OutputSource::Input{404});
  engine.transition(TransitionKind::Cut, 0ns);
  tick();
  const Monitors m = engine.monitors();
  EXPECT_EQ(program->frame, m.program_full);
  EXPECT_EQ(multiview->frame, m.program_full) << "no multiview composed: the program";
  EXPECT_EQ(one_input->frame, source(a)->frame()) << "the input's own picture, not a copy";
  EXPECT_EQ(*unknown->frame, picture::Frame::solid(64, 36, 0xff000000).value());
  for (const auto& fed : {program, multiview, one_input, unknown}) EXPECT_EQ(fed->sound.size(), 3200u);

  engine.set_multiview(true);
  tick();
  ASSERT_TRUE(engine.monitors().multiview);
  EXPECT_EQ(multiview->frame, engine.monitors().multiview);
  EXPECT_EQ(program->pushes, 2);
}

// A colour input holds its colour only: its full picture is painted when it is first shown, the
// same picture serves while it stays on show, and it is let go once nothing shows it.
TEST_F(MixerTick, AColourInputsPictureLivesWhileItIsShown) {
  const auto a = add(color({255, 0, 0, 128}), "a");
  // The first input added goes to preview by itself. Moving preview to the camera leaves the
  // output as the one place that shows a's full picture, so that changing the output's source
  // later takes it off show.
  engine.set_preview(add(camera(), "cam"));
  const auto fed = output(OutputSource::Input{a});
  tick();
  picture::SharedFrame painted = fed->frame;
  ASSERT_TRUE(painted);
  // Packed colours hold alpha in the top byte, then blue, green and red: red 255 with alpha 128
  // becomes 0x800000ff.
  EXPECT_EQ(*painted, picture::Frame::solid(64, 36, 0x800000ff).value());
  ticks(3);
  EXPECT_EQ(fed->frame, painted) << "painted once";

  const std::weak_ptr<const picture::Frame> watched = painted;
  // The weak pointer can expire only when no owner is left. The test gives up its own reference
  // here, and the record's is replaced when the next tick pushes the program picture.
  painted.reset();
  shared_of(engine)->outputs.lock()->front().source = OutputSource::Program{};
  tick();
  EXPECT_TRUE(watched.expired());
  // This is tick 5, a thumbnail rebuild, and a keeps its thumbnail although its full picture is
  // gone.
  EXPECT_EQ(*engine.monitors().thumbs.at(a), picture::Frame::solid(224, 126, 0x800000ff).value());
}

TEST_F(MixerTick, OutputsTakeTheMasteredBusesAndAnInputFedOutputItsInputsOwnSound) {
  InputConfig loud = config_of(microphone(), "mic");
  // The microphone is never cut to program, so its sound must reach the master without depending
  // on what is on show.
  loud.audio_follows_video = false;
  loud.volume = 4.0f;  // 0.25 × 16 = 4: clipped once mastered
  const auto mic = engine.add_input(loud);
  const auto program = output(OutputSource::Program{});
  const auto own = output(OutputSource::Input{mic});
  source(mic)->feed_tone(1600);
  tick();
  ASSERT_EQ(program->sound.size(), 3200u);
  EXPECT_EQ(program->sound[0], 1.0f);
  // The input's own sound skips the mastering stage, so it keeps its value of 4.0 where the
  // program is clipped to 1.0.
  EXPECT_EQ(own->sound[0], 4.0f);
  EXPECT_EQ(state().master_level, (Levels{1.0f, 1.0f})) << "metered in the same tick";
}

TEST_F(MixerTick, AnEffectSceneTakesNoNewPictureMemoryAfterWarmUp) {
  const auto with = [&](std::string name, const std::function<void(InputConfig&)>& set) {
    InputConfig config = config_of(color({200, 120, 40, 255}), std::move(name));
    set(config);
    return engine.add_input(config);
  };
  const auto graded = with("graded", [](InputConfig& c) {
    c.effects.color = ColorCorrection{.enabled = true, .saturation = 1.3f, .gamma = 1.8f};
    c.effects.blur = 4.0f;
  });
  const auto keyed = with("keyed", [](InputConfig& c) {
    c.effects.view = View{2.0f, 0.4f, 0.5f, {}};
    c.effects.chroma = ChromaKey{.enabled = true};
  });
  const auto layered = with("layered", [](InputConfig& c) {
    c.effects.color = ColorCorrection{.enabled = true, .contrast = 1.2f};
    c.layers = {{"keyed", {0.5f, 0.5f, 0.5f, 0.5f}}};
  });
  // Spreads the effects over the places that render: graded on program, keyed on preview and also
  // as a layer inside layered, which is both an overlay and an output's source, with the multiview
  // on top.
  engine.set_preview(graded);
  engine.transition(TransitionKind::Cut, 0ns);
  engine.set_preview(keyed);
  engine.toggle_overlay(0, layered);
  engine.set_multiview(true);
  const auto fed = output(OutputSource::Input{layered});

  ticks(10);
  // 0xff2878c8 is the plain input colour (200, 120, 40). Were it still showing, no effect would
  // have run and the steady miss count below would prove nothing.
  ASSERT_NE(*fed->frame, picture::Frame::solid(64, 36, 0xff2878c8).value()) << "the scene renders its effects";
  // Ten ticks include the thumbnail rebuilds on ticks 1, 5 and 9, so those pictures are in the
  // count too. A picture not given back to the pool would show up as further misses during the
  // next 100 ticks.
  const std::size_t warmed_up = mixer.frame_pool().misses();
  ticks(100);
  EXPECT_EQ(mixer.frame_pool().misses(), warmed_up);
}

TEST_F(MixerTick, AStillInputsEffectsAreRenderedOnceUntilItsConfigurationChanges) {
  InputConfig config = config_of(color({200, 120, 40, 255}), "still");
  config.effects.color = ColorCorrection{.enabled = true, .brightness = 1.0f};
  const auto still = engine.add_input(config);
  engine.set_preview(still);
  const auto fed = output(OutputSource::Input{still});
  tick();
  // Holding both pictures keeps their memory from being reused, so an equal pointer later means
  // the same picture and not a new one at the old address.
  const picture::SharedFrame rendered = fed->frame, reduced = engine.monitors().preview;
  ASSERT_NE(*rendered, picture::Frame::solid(64, 36, 0xff2878c8).value());
  ticks(3);
  EXPECT_EQ(fed->frame, rendered);
  EXPECT_EQ(engine.monitors().preview, reduced) << "its monitor picture is not reduced again either";

  config.effects.color.brightness = -1.0f;
  engine.update_input(still, config);
  // One tick must be enough: brightness -1 turns the picture black, so a rendering kept past the
  // configuration change would still show the old bright one.
  tick();
  EXPECT_EQ(*fed->frame, picture::Frame::solid(64, 36, 0xff000000).value());
}

TEST_F(MixerTick, PreviewMonitorShowsThePreviewInputOrBlack) {
  add(color({255, 0, 0, 255}), "a");
  const auto b = add(color({0, 0, 255, 255}), "b");
  engine.set_preview(b);
  tick();
  EXPECT_EQ(*engine.monitors().preview, picture::Frame::solid(640, 360, 0xffff0000).value());
  engine.set_preview(500);  // unknown
  tick();
  EXPECT_EQ(*engine.monitors().preview, picture::Frame::solid(640, 360, 0xff000000).value());
}

TEST_F(MixerTick, ALutFileThatNeverDeliversHoldsUpNoTick) {
  std::string folder = (std::filesystem::temp_directory_path() / "zelvan-mixer-lut-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const auto fifo = std::filesystem::path(folder) / "look.cube";
  // Opening a FIFO for reading normally blocks until a writer opens it, so a tick that loaded the
  // LUT itself would hang the test here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody ever writes to it
  auto config = config_of(color({255, 0, 0, 255}));
  config.effects.lut = fifo;
  engine.add_input(std::move(config));
  engine.transition(TransitionKind::Cut, 0ns);
  for (std::uint64_t n = 1; n <= 3; ++n) {
    tick();
    EXPECT_EQ(engine.monitors().tick, n);
    EXPECT_EQ(*engine.monitors().program_full, picture::Frame::solid(64, 36, 0xff0000ffu).value())
        << "shown without the LUT";
  }
  std::filesystem::remove_all(folder);
}

TEST_F(MixerTick, StatisticsStayZeroUntilAWholeSecondHasPassed) {
  ticks(29);
  EXPECT_EQ(engine.stats().measured_fps, 0.0f);
  tick();  // 30 periods: 0.99999999 s
  EXPECT_EQ(engine.stats().measured_fps, 0.0f);
  // The 31st period brings the time to about 1.033 s, past the full second. The rate has to be
  // divided by the time really elapsed: 31 / 1.033 is 30.0, while 31 ticks taken as one second
  // would miss the 0.01 tolerance.
  tick();
  const EngineStats stats = engine.stats();
  EXPECT_NEAR(stats.measured_fps, 30.0f, 0.01f);
  EXPECT_EQ(stats.tick_ms, 0.0f) << "the hand-moved clock stands still during a tick";
  EXPECT_EQ(stats.late_frames, 0u);
}

}  // namespace
}  // namespace zelvan::studio::testing
