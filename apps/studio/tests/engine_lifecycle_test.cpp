/*
 * Checks what an engine holds right after construction, how it hands out ids, and what its
 * destructor does to mixer thread, outputs and sources. The EngineLifecycle tests build their own
 * engine in an inner scope and keep a shared_ptr to its Shared record, so the state can still be
 * read once the destructor has run.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

const media::OutputTarget recording{media::OutputTarget::Record{"/tmp/show.mp4", media::Container::Mp4}};

TEST_F(EngineTest, NewEngineStartsEmpty) {
  const MixerState s = state();
  EXPECT_FALSE(s.program);
  EXPECT_FALSE(s.preview);
  EXPECT_FALSE(s.transition);
  EXPECT_FALSE(s.stinger);
  EXPECT_FALSE(s.tbar);
  for (const auto& slot : s.overlays) EXPECT_EQ(slot, OverlaySlot{});
  for (float volume : s.bus_volume) EXPECT_EQ(volume, 1.0f);
  EXPECT_EQ(s.master_volume, 1.0f);
  EXPECT_EQ(s.headphones_volume, 0.8f);
  EXPECT_EQ(s.headphones_source, MonitorSource{MonitorSource::Master{}});
  EXPECT_EQ(s.ftb_level, 0.0f);
  for (const auto& slot : s.stingers) EXPECT_FALSE(slot);
  EXPECT_FALSE(s.multiview);
  EXPECT_FALSE(s.headphones_on);
  EXPECT_EQ(engine.monitors().tick, 0u);
  EXPECT_EQ(engine.program_frame(), nullptr);

  const auto shared = shared_of(engine);
  EXPECT_EQ(shared->width, 64u);
  EXPECT_EQ(shared->height, 36u);
  EXPECT_EQ(shared->fps, 30u);
  EXPECT_TRUE(shared->running);
  EXPECT_EQ(engine.runtime(1), nullptr);
}

TEST_F(EngineTest, InputsAndOutputsShareOneIdCounter) {
  EXPECT_EQ(add(camera()), 1u);
  EXPECT_EQ(engine.start_output_with({}, recording, OutputSource::Program{}).value(), 2u);
  media->fail_next_output("no encoder");
  EXPECT_FALSE(engine.start_output_with({}, recording, OutputSource::Program{}));
  EXPECT_EQ(add(camera()), 3u);  // the failed start took no id

  // A second engine on the same media and clock begins at 1 again, so the counter belongs to the
  // engine and not to the services it shares.
  Engine second(video, {media, clock.clock(), false});
  EXPECT_EQ(second.add_input(config_of(camera())), 1u);
}

TEST(EngineLifecycle, DropAsksOutputsToStopBeforeTheMixerEndsThenStopsEverySource) {
  ManualClock clock;
  auto media = std::make_shared<FakeMedia>(clock.clock());
  std::shared_ptr<Shared> kept;
  std::vector<bool> running_at_stop;
  {
    Engine engine({64, 36, 30}, {media, clock.clock(), true});
    kept = shared_of(engine);
    engine.add_input(config_of(camera()));
    engine.set_stinger(2, StingerConfig{"/clips/wipe.webm", 0.5f});
    ASSERT_TRUE(engine.start_output_with({}, recording, OutputSource::Program{}));
    ASSERT_TRUE(engine.start_output_with({}, recording, OutputSource::Multiview{}));
    // The callback samples the running flag at the moment an output is asked to stop. What it
    // captures is declared outside the inner scope, so the references stay valid while the
    // destructor runs.
    for (const auto& probe : media->outputs())
      probe->on_stop = [&kept, &running_at_stop] { running_at_stop.push_back(kept->running.load()); };
  }
  EXPECT_EQ(running_at_stop, (std::vector<bool>{true, true}));
  for (const auto& probe : media->outputs()) EXPECT_EQ(probe->status().kind, media::OutputStatus::Stopping);

  // A reference to the record outlives the engine, with everything stopped.
  EXPECT_FALSE(kept->running);
  EXPECT_EQ(kept->inputs.lock()->size(), 1u);
  EXPECT_EQ(kept->outputs.lock()->size(), 2u);  // the outputs finish on their own
  // media->inputs() also holds the stinger's clip, which is not among the one entry of
  // kept->inputs, so this loop covers both kinds of source.
  for (const auto& source : media->inputs()) EXPECT_TRUE(source->stopped) << source->kind.name();
}

TEST(EngineLifecycle, MixerThreadTicksUntilTheEngineGoes) {
  std::shared_ptr<Shared> kept;
  {
    Engine engine({64, 36, 30});
    kept = shared_of(engine);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The deadline turns a mixer that doesn't tick into a failed expectation below instead of an
    // endless loop; at 30 fps three ticks need only about 100 ms.
    while (kept->monitors.lock()->tick < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    EXPECT_GE(kept->monitors.lock()->tick, 3u);
  }
  const auto ticks = kept->monitors.lock()->tick;
  // 100 ms is about three tick periods at 30 fps, long enough for a thread that outlived the
  // engine to move the counter.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(kept->monitors.lock()->tick, ticks);
}

}  // namespace
}  // namespace zelvan::studio::testing
