#pragma once
// One remote-control server for the whole test binary, on a free loopback port, over an engine
// without its mixer thread, whose record's pictures and strokes the tests set and read, with a
// LAN-live folder of its own. Each test starts from no password, no pictures, no strokes and an empty queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/remote/context.hpp"
#include "app/remote/key_guesses.hpp"
#include "engine/shared.hpp"
#include "http_client.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio::remote::testing {

// The tests give many wrong keys from one address: the shared servers let them all be checked
// (the slowing of guesses has tests of its own).
inline constexpr KeyGuessLimits unthrottled{.free_failures = 1 << 30};

// An engine without its mixer thread: nothing draws or publishes pictures but the test.
std::shared_ptr<Engine> still_engine();

struct LiveServer {
  std::shared_ptr<Engine> handle;
  std::shared_ptr<Shared> engine;  // the handle's record
  std::filesystem::path livelan;
  RemoteCtx ctx;
};

// Made on first use, dropped at exit.
LiveServer& live_server();

// The LAN-live folder of every test server: a real HLS set beside files that must not be served
// (index.html, a link to a file outside, a FIFO). Made on first use, removed at exit.
const std::filesystem::path& livelan_folder();

class RemoteServerTest : public ::testing::Test {
 protected:
  void SetUp() override;

  LiveServer& live = live_server();
  std::uint16_t port() const { return live.ctx.port; }
  Reply get(const std::string& target, std::vector<std::string> headers = {}) {
    return fetch(port(), {"GET", target, std::move(headers), {}});
  }
  Reply post(const std::string& target, std::string body, std::vector<std::string> headers = {}) {
    return fetch(port(), {"POST", target, std::move(headers), std::move(body)});
  }
  std::vector<Action> queued() { return live.ctx.actions->drain(); }
};

}  // namespace zelvan::studio::remote::testing
