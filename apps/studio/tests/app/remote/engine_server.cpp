#include "engine_server.hpp"

#include <array>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "app/remote/server.hpp"
#include "remote_server.hpp"
#include "zelvan/studio/testing/fake_media.hpp"

namespace zelvan::studio::remote::testing {
namespace {

// Small enough that two cores keep up with the mixer while a browser runs.
constexpr VideoSettings video{640, 360, 30};
const std::vector<bool> loaded_stingers = {false, true, false, false, true, false, false, false};

std::uint64_t add_colour(Engine& engine, std::string name, std::array<std::uint8_t, 4> rgba) {
  InputConfig config;
  config.name = std::move(name);
  config.kind = media::SourceKind::Color{rgba};
  return engine.add_input(std::move(config));
}

}  // namespace

std::string engine_state(const Engine& engine, const std::vector<bool>& stingers) {
  const MixerState mixer = engine.mixer_state();
  nlohmann::json inputs = nlohmann::json::array();
  std::uint64_t number = 0;
  for (const auto& input : engine.inputs())
    inputs.push_back({{"id", input.id}, {"mute", false}, {"name", input.config.name}, {"number", ++number}});
  const auto id = [](const std::optional<std::uint64_t>& id) { return id ? nlohmann::json(*id) : nlohmann::json(); };
  return nlohmann::json{{"fadeToBlack", false},
                        {"inputs", inputs},
                        {"overlays", nlohmann::json(std::vector<std::nullptr_t>(8, nullptr))},
                        {"preview", id(mixer.preview)},
                        {"program", id(mixer.program)},
                        {"recording", false},
                        {"stingers", stingers},
                        {"streaming", false}}
      .dump();
}

EngineServer& engine_server() {
  static EngineServer* live = [] {
    auto* made = new EngineServer;
    const Clock steady = [] { return std::chrono::steady_clock::now(); };
    made->engine = std::make_shared<Engine>(
        video, EngineServices{std::make_shared<studio::testing::FakeMedia>(steady), steady, true});
    made->first = add_colour(*made->engine, hostile_name, {0x90, 0x30, 0x20, 0xFF});
    made->second = add_colour(*made->engine, "Camera 2", {0x20, 0x60, 0x40, 0xFF});
    made->engine->set_preview(made->first);
    made->engine->transition(TransitionKind::Cut, std::chrono::nanoseconds(0));
    made->engine->set_preview(made->second);
    auto started = start(0, "", made->engine, livelan_folder(), {}, unthrottled);
    if (!started) std::abort();
    made->ctx = std::move(started).value();
    std::atexit([] {
      engine_server().ctx = {};
      engine_server().engine.reset();
    });
    return made;
  }();
  return *live;
}

void EngineServerTest::SetUp() {
  live.ctx.password->set("");
  live.ctx.state->set(engine_state(*live.engine, loaded_stingers));
  live.ctx.actions->drain();
  live.engine->clear_drawing();
}

}  // namespace zelvan::studio::remote::testing
