#pragma once
// The remote-control server over a running engine: synthetic inputs of one colour each, the
// mixer thread on the steady clock publishing real monitor pictures, the shared LAN-live set.
// Made once per test binary on first use, dropped at exit. Each test starts from no password,
// the engine's state document with stinger slots 2 and 5 loaded, no strokes and an empty queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/remote/context.hpp"

namespace zelvan::studio {
class Engine;
}

namespace zelvan::studio::remote::testing {

// The first input's name: markup that runs a script if it is ever parsed as such.
inline constexpr const char* hostile_name = "<img src=x onerror=\"window.owned=1;document.title='owned'\">";

struct EngineServer {
  std::shared_ptr<Engine> engine;
  std::uint64_t first = 0;   // on program
  std::uint64_t second = 0;  // on preview
  RemoteCtx ctx;
};

EngineServer& engine_server();

// What the studio would publish for this engine: its inputs, program and preview, no overlays,
// and the given stinger slots loaded.
std::string engine_state(const Engine& engine, const std::vector<bool>& stingers);

class EngineServerTest : public ::testing::Test {
 protected:
  void SetUp() override;

  EngineServer& live = engine_server();
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(live.ctx.port) + path;
  }
};

}  // namespace zelvan::studio::remote::testing
