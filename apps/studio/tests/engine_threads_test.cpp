// The engine with its mixer thread running on the real clock, driven from several threads at
// once as the interface, the remote server and the media threads do. Meant for the
// ThreadSanitizer build as much as for the checks.
#include <gtest/gtest.h>

#include <thread>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

// Uses the steady clock, which never runs backwards, so changes to the wall time can't disturb
// durations.
Clock system_clock() {
  return [] { return std::chrono::steady_clock::now(); };
}

// Polls `done` until it holds or 10 s have passed.
template <typename Done>
bool eventually(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The condition is tested before the deadline, so one that already holds returns without
  // sleeping. `done` may run many times, and any effects it has add up.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class RunningEngine : public ::testing::Test {
 protected:
  // Must stay above `engine`, whose initialiser uses it; members are built in this order and
  // destroyed in reverse, so the engine goes first.
  std::shared_ptr<FakeMedia> media = std::make_shared<FakeMedia>(system_clock());
  Engine engine{VideoSettings{64, 36, 120}, EngineServices{media, system_clock(), true}};
};

TEST_F(RunningEngine, TheMixerCompletesTransitionsAndStingers) {
  const auto a = engine.add_input(config_of(camera("a")));
  const auto b = engine.add_input(config_of(camera("b")));
  const auto collect = [&](std::size_t count) {
    std::vector<EngineEvent> events;
    EXPECT_TRUE(eventually([&] {
      // take_events() empties the queue, so every poll has to keep what it received; Off and Live
      // needn't arrive in the same poll.
      for (const auto& event : engine.take_events()) events.push_back(event);
      return events.size() >= count;
    }));
    return events;
  };
  engine.transition(TransitionKind::Cut, 0ns);
  EXPECT_EQ(collect(1), (std::vector<EngineEvent>{{EngineEventKind::Live, a}}));

  engine.set_preview(b);
  engine.transition(TransitionKind::Fade, 20ms);
  ASSERT_TRUE(eventually([&] { return engine.mixer_state().program == b; }));
  EXPECT_EQ(collect(2), (std::vector<EngineEvent>{{EngineEventKind::Off, a}, {EngineEventKind::Live, b}}));

  media->set_duration("/clips/sting.webm", 200ms);
  engine.set_stinger(0, StingerConfig{"/clips/sting.webm", 0.5f});
  // The fade left `a` on preview, so this take brings it back. The cut is due at 0.5 × 200 ms =
  // 100 ms, and once the stinger is gone the take must be complete.
  engine.play_stinger(0);
  ASSERT_TRUE(eventually([&] { return !engine.mixer_state().stinger; }));
  EXPECT_EQ(engine.mixer_state().program, a);
}

TEST_F(RunningEngine, OperationsFromSeveralThreadsWhileTheMixerRuns) {
  std::vector<std::uint64_t> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(engine.add_input(config_of(camera(std::to_string(i)))));
  ids.push_back(engine.add_input(config_of(file())));
  ids.push_back(engine.add_input(config_of(microphone())));
  engine.set_stinger(1, StingerConfig{"/clips/sting.webm", 0.3f});
  ASSERT_TRUE(engine.start_output_with({}, media::OutputTarget::Hls{"/tmp/hls"}, OutputSource::Program{}));
  ASSERT_TRUE(engine.start_output_with({}, media::OutputTarget::Ndi{"show"}, OutputSource::Input{ids[0]}));

  // The ASSERTs above come before the threads start, because an early return with a joinable
  // std::thread would terminate the program. Below this point only EXPECT is used.
  std::atomic<bool> stop{false};
  // The remote server draws and reads pictures; the media threads feed sound and report ends.
  std::thread remote([&] {
    while (!stop) {
      engine.add_stroke(Stroke{{{0.5f, 0.5f}}, {255, 255, 255, 255}, 0.01f});
      const auto program = engine.program_frame();
      const auto tick = engine.monitors().tick;
      (void)program;
      (void)tick;
      std::this_thread::sleep_for(200us);
    }
  });
  std::thread sources([&] {
    while (!stop) {
      for (const auto& source : media->inputs()) {
        source->feed_tone(400);
        if (source->kind == file()) source->reach_end();
      }
      std::this_thread::sleep_for(500us);
    }
  });

  for (int round = 0; round < 150; ++round) {
    // `ids` has six entries and the switch six cases, so both indexes move together: case 0 goes
    // with ids[0], case 4 with ids[4]. Another number of inputs would change these pairs.
    const std::uint64_t id = ids[round % ids.size()];
    engine.set_preview(id);
    switch (round % 6) {
      case 0: engine.transition(TransitionKind::Fade, 3ms); break;
      case 1: engine.set_tbar(0.4f); engine.set_tbar(1.0f); break;
      case 2: engine.play_stinger(1); break;
      case 3: engine.transition(TransitionKind::Cut, 0ns); break;
      // Rounds 4, 16 and 28 give the input a file, rounds 10, 22 and 34 a camera, so its kind
      // keeps changing while other threads use the sources.
      case 4: engine.update_input(id, config_of(round % 12 == 4 ? file() : camera("x"), "renamed")); break;
      case 5: engine.set_stinger(1, StingerConfig{"/clips/other.webm", 0.5f}); break;
    }
    engine.toggle_overlay(round % slot_count, id);
    // Gives -1, 0 and 1 in turn.
    engine.move_input(id, round % 3 - 1);
    engine.set_volume(id, 0.5f);
    engine.toggle_ftb();
    engine.play(id);
    engine.seek(id, 0.5f);
    engine.take_events();
    (void)engine.inputs();
    (void)engine.outputs();
    (void)engine.is_any_output_active();
    if (round % 25 == 0) engine.clear_drawing();
    if (round % 50 == 49) {
      // Happens in rounds 49, 99 and 149. The new id replaces the removed one in `ids`, so later
      // rounds address an existing input.
      engine.remove_input(ids[1]);
      ids[1] = engine.add_input(config_of(camera("again")));
    }
    std::this_thread::sleep_for(1ms);
  }
  engine.set_multiview(true);
  const auto ticks = engine.monitors().tick;
  // Both helper threads are still running here, so a mixer stuck on a lock would show up as a
  // counter that stops moving.
  EXPECT_TRUE(eventually([&] { return engine.monitors().tick > ticks + 2; }));

  stop = true;
  // The threads hold references to `stop` and to the fixture's engine and media, so they must end
  // before any of those is destroyed.
  remote.join();
  sources.join();
}

}  // namespace
}  // namespace zelvan::studio::testing
