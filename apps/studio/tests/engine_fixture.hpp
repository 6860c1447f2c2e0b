#pragma once
// An engine on synthetic media with a hand-moved clock and no mixer thread: tests step the
// mixer themselves, one frame period at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "zelvan/studio/engine.hpp"
#include "engine/mixer.hpp"
#include "zelvan/studio/testing/fake_media.hpp"

namespace zelvan::studio::testing {

inline media::SourceKind camera(std::string device = "cam") { return media::SourceKind::Camera{std::move(device), {}}; }
inline media::SourceKind microphone() { return media::SourceKind::Microphone{"mic"}; }
inline media::SourceKind file(std::filesystem::path path = "/media/clip.mp4", bool looping = false) {
  return media::SourceKind::File{std::move(path), looping};
}
inline media::SourceKind color(std::array<std::uint8_t, 4> rgba = {255, 0, 0, 255}) {
  return media::SourceKind::Color{rgba};
}

inline InputConfig config_of(media::SourceKind kind, std::string name = "input") {
  InputConfig config;
  config.name = std::move(name);
  config.kind = std::move(kind);
  return config;
}

class EngineTest : public ::testing::Test {
 protected:
  static constexpr VideoSettings video{64, 36, 30};
  static constexpr std::chrono::nanoseconds period{33'333'333};

  std::uint64_t add(media::SourceKind kind, std::string name = "input") {
    return engine.add_input(config_of(std::move(kind), std::move(name)));
  }
  // The synthetic source behind an input.
  std::shared_ptr<FakeInput> source(std::uint64_t id) const {
    auto fake = std::dynamic_pointer_cast<FakeInput>(engine.runtime(id));
    if (!fake) throw std::logic_error("no input " + std::to_string(id));
    return fake;
  }
  MixerState state() const { return engine.mixer_state(); }
  // Moves the clock on by `after` and runs one mixer tick.
  void tick(std::chrono::nanoseconds after = period) {
    clock.advance(after);
    mixer.tick();
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) tick();
  }

  ManualClock clock;
  std::shared_ptr<FakeMedia> media = std::make_shared<FakeMedia>(clock.clock());
  Engine engine{video, EngineServices{media, clock.clock(), false}};
  Mixer mixer{shared_of(engine)};
};

}  // namespace zelvan::studio::testing
