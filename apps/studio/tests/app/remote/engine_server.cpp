/*
 * Builds one engine with two coloured inputs and a remote server over it, and shares both with
 * each test that asks for them. The first call to engine_server makes the pair, and an exit
 * handler empties it. Since the server outlives a single test, SetUp puts the password, state
 * document, action queue and drawing back to a known start. The document comes from engine_state,
 * which reads the inputs and mixer state afresh.
 */
#include "engine_server.hpp"

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/remote/server.hpp"
#include "remote_server.hpp"
#include "zelvan/base/json.hpp"
#include "zelvan/studio/engine.hpp"
#include "zelvan/studio/testing/fake_media.hpp"

namespace zelvan::studio::remote::testing {
namespace {

// Small enough that two cores keep up with the mixer while a browser runs.
constexpr VideoSettings video{640, 360, 30};
// Indexes 1 and 4 are true, which are slots 2 and 5 when counted from one.
const std::vector<bool> loaded_stingers = {false, true, false, false, true, false, false, false};

std::uint64_t add_colour(Engine& engine, std::string name, std::array<std::uint8_t, 4> rgba) {
  InputConfig config;
  config.name = std::move(name);
  config.kind = media::SourceKind::Color{rgba};
  return engine.add_input(std::move(config));
}

}  // namespace

// The writer callback captures nothing and receives a single context pointer, so both references
// travel in one local struct that outlives the run_writer call.
std::string engine_state(const Engine& engine, const std::vector<bool>& stingers) {
  struct Parts {
    const Engine& engine;
    const std::vector<bool>& stingers;
  } parts{engine, stingers};
  // Written with the studio's own compact writer, members in byte order of their names.
  const auto write = [](json::Writer& w, const void* context) {
    const auto& [engine, stingers] = *static_cast<const Parts*>(context);
    const MixerState mixer = engine.mixer_state();
    const auto id_or_null = [&w](const std::optional<std::uint64_t>& id) { id ? w.write_unsigned(*id) : w.write_null(); };
    w.begin_object();
    w.key("fadeToBlack");
    w.write_bool(false);
    w.key("inputs");
    w.begin_array();
    // Numbers follow the order of the engine's input list and start at one, independent of the
    // ids: two inputs get 1 and 2 whatever their ids are.
    std::uint64_t number = 0;
    for (const auto& input : engine.inputs()) {
      w.next_element();
      w.begin_object();
      w.key("id");
      w.write_unsigned(input.id);
      w.key("mute");
      w.write_bool(false);
      w.key("name");
      w.write_string(input.config.name);
      w.key("number");
      w.write_unsigned(++number);
      w.end_object();
    }
    w.end_array();
    w.key("overlays");
    w.begin_array();
    for (std::size_t slot = 0; slot < slot_count; ++slot) {
      w.next_element();
      w.write_null();
    }
    w.end_array();
    w.key("preview");
    id_or_null(mixer.preview);
    w.key("program");
    id_or_null(mixer.program);
    w.key("recording");
    w.write_bool(false);
    w.key("stingers");
    w.begin_array();
    for (const bool loaded : stingers) {
      w.next_element();
      w.write_bool(loaded);
    }
    w.end_array();
    w.key("streaming");
    w.write_bool(false);
    w.end_object();
  };
  return json::run_writer(json::Style::Compact, write, &parts).value();
}

EngineServer& engine_server() {
  // The object is allocated once and never deleted, so the reference stays valid while the exit
  // handler empties its members.
  static EngineServer* live = [] {
    auto* made = new EngineServer;
    const Clock steady = [] { return std::chrono::steady_clock::now(); };
    made->engine = std::make_shared<Engine>(
        video, EngineServices{std::make_shared<studio::testing::FakeMedia>(steady), steady, true});
    made->first = add_colour(*made->engine, hostile_name, {0x90, 0x30, 0x20, 0xFF});
    made->second = add_colour(*made->engine, "Camera 2", {0x20, 0x60, 0x40, 0xFF});
    made->engine->set_preview(made->first);
    // The cut takes the first input from preview to program, which leaves preview free for the
    // second.
    made->engine->transition(TransitionKind::Cut, std::chrono::nanoseconds(0));
    made->engine->set_preview(made->second);
    // Port 0 lets the system pick a free port; tests read the real one from ctx.port.
    auto started = start(0, "", made->engine, livelan_folder(), {}, unthrottled);
    if (!started) std::abort();
    made->ctx = std::move(started).value();
    std::atexit([] {
      // The context was started on this engine, so it is dropped before the fixture's own pointer
      // to the engine.
      engine_server().ctx = {};
      engine_server().engine.reset();
    });
    return made;
  }();
  return *live;
}

void EngineServerTest::SetUp() {
  live.ctx.password->set("");
  // Program and preview are written as the engine holds them now; SetUp does not move them back.
  live.ctx.state->set(engine_state(*live.engine, loaded_stingers));
  live.ctx.actions->drain();
  live.engine->clear_drawing();
}

}  // namespace zelvan::studio::remote::testing
