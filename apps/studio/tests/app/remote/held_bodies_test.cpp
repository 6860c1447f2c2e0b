// Clients that announce a drawing's body and then hold it, over real sockets. A thousand at once
// leave the server answering, holding no more sockets than its cap and no memory for the lengths
// they announced; a body that trickles in is cut off at its deadline however often bytes come.
#include <poll.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/remote/routes.hpp"
#include "app/remote/server.hpp"
#include "remote_server.hpp"
#include "zelvan/testing/process_use.hpp"

namespace zelvan::studio::remote::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t held_clients = 1000;
constexpr std::size_t server_cap = 512;  // the server's connection cap
// Sockets besides the clients' and the server's capped ones: evictions still closing, libcurl's.
constexpr std::size_t spare_descriptors = 16;

std::string draw_header(std::size_t length) {
  return "POST /api/draw?key=pw HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(length) + "\r\n\r\n";
}

TEST_F(RemoteServerTest, AThousandHeldBodiesLeaveTheServerAnsweringWithinItsCap) {
  ASSERT_TRUE(zelvan::testing::allow_descriptors(4 * held_clients)) << "too few file descriptors allowed";
  live.ctx.password->set("pw");
  ASSERT_EQ(get("/api/state?key=pw").status, 200);  // the server's threads have run once
  const std::size_t descriptors_before = zelvan::testing::open_descriptors();
  const std::size_t address_space_before = zelvan::testing::address_space_bytes();

  std::vector<RawSocket> held;
  for (std::size_t i = 0; i < held_clients; ++i) {
    held.emplace_back(port());
    held.back().send(draw_header(max_body_bytes) + "{\"points\":[");
  }
  // Accepted after every held one, so each of those was taken in (or made room) before it.
  EXPECT_EQ(get("/api/state?key=pw").status, 200);

  // The evicted connections' sockets close on their own strands, just after.
  const std::size_t bound = descriptors_before + held_clients + server_cap + spare_descriptors;
  for (int i = 0; i < 40 && zelvan::testing::open_descriptors() > bound; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_LE(zelvan::testing::open_descriptors(), bound) << "the server holds more sockets than its cap";

  const std::size_t announced = held_clients * max_body_bytes;
  EXPECT_LT(zelvan::testing::address_space_bytes() - address_space_before, announced / 4)
      << "the server reserved memory for bodies that never came";
}

TEST(RemoteBodyDeadlineTest, ABodyThatTricklesInIsCutOffAtItsDeadline) {
  auto started = start(0, "", still_engine(), {}, Timeouts{.request = 10s, .body = 1s});
  ASSERT_TRUE(started) << started.error().to_string();
  RawSocket socket(started->port);
  constexpr std::size_t length = 100;  // one byte every 100 ms: ten seconds to send it all
  socket.send(draw_header(length));
  std::size_t sent = 0;
  for (; sent < length; ++sent) {
    if (socket.closed_by_peer(100ms)) break;
    if (!socket.send(" ")) break;
  }
  EXPECT_LT(sent, length / 2) << "the body's deadline passed long before";
  EXPECT_GE(sent, 5u) << "a body may take its deadline";
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
