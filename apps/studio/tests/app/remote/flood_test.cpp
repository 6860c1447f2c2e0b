// A bounded flood against the server over a running engine: many requests at once, slow
// clients holding every connection the server allows, and malformed requests. Afterwards the
// state route still answers, and the mixer, which shares the machine with the server's
// workers, made no frame late meanwhile.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine_server.hpp"
#include "http_client.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio::remote::testing {
namespace {

constexpr int thread_count = 40;
constexpr int requests_per_thread = 250;  // 10^4 in all, of each kind
constexpr int slow_clients = 600;          // more than the server's connection cap

void from_threads(const std::function<void()>& each) {
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < requests_per_thread; ++i) each();
    });
  for (auto& thread : threads) thread.join();
}

class FloodTest : public EngineServerTest {
 protected:
  std::uint16_t port() const { return live.ctx.port; }
  Reply get(const std::string& target) { return fetch(port(), {"GET", target, {}, {}}); }
};

TEST_F(FloodTest, FloodLeavesTheStateRouteAnsweringAndNoFrameLate) {
  const std::uint64_t late_before = live.engine->stats().late_frames;
  const std::uint64_t tick_before = live.engine->monitors().tick;
  std::atomic<int> answered{0};
  from_threads([&] {
    if (raw_exchange(port(), "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n").starts_with("HTTP/1.1 200"))
      ++answered;
  });
  EXPECT_EQ(answered.load(), thread_count * requests_per_thread);

  std::atomic<int> refused{0};
  from_threads([&] {
    if (raw_exchange(port(), "GET /\x01 HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 400")) ++refused;
  });
  EXPECT_EQ(refused.load(), thread_count * requests_per_thread);

  {
    // Clients that send half a header and wait, more than the server's cap: each new
    // connection takes the place of the oldest waiting one, so a real request still gets in.
    std::vector<RawSocket> slow;
    for (int i = 0; i < slow_clients; ++i) {
      slow.emplace_back(port());
      slow.back().send("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    EXPECT_EQ(get("/api/state").status, 200);
  }
  const Reply state = get("/api/state");
  EXPECT_EQ(state.status, 200);
  EXPECT_EQ(state.body, live.ctx.state->get());
  EXPECT_GT(live.engine->monitors().tick, tick_before) << "the mixer ran through the flood";
  EXPECT_EQ(live.engine->stats().late_frames, late_before);
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
