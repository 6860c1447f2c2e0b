// What the HTTP layer refuses or answers before any route sees a request, over the real server:
// a request framed so that its end cannot be known, with a second one hidden behind it, is
// refused and the connection closed, so the hidden one is never served; a client that waits for
// "100 Continue" is told to send its body.
#include <chrono>
#include <string>

#include "remote_server.hpp"

namespace zelvan::studio::remote::testing {
namespace {

using namespace std::chrono_literals;

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(RemoteServerTest, AmbiguouslyFramedRequestsAreRefusedAndWhatTheyHideIsNeverServed) {
  const std::string hidden = "GET /api?Function=Cut HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const struct {
    const char* request;
    const char* status;
  } cases[] = {
      {"POST /api/draw/clear HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: xchunked\r\n\r\n", "HTTP/1.1 400"},
      {"POST /api/draw/clear HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked, identity\r\n\r\n", "HTTP/1.1 400"},
      {"GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: identity\r\n\r\n", "HTTP/1.1 400"},
      {"POST /api/draw HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
       "Transfer-Encoding: gzip, chunked\r\n\r\n", "HTTP/1.1 501"},
      {"POST /api/draw HTTP/1.0\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 400"},
  };
  for (const auto& c : cases) {
    const std::string answer = raw_exchange(port(), c.request + hidden);
    EXPECT_EQ(answer.substr(0, 12), c.status) << c.request;
    EXPECT_EQ(count_of(answer, "HTTP/1."), 1u) << c.request << answer;
  }
  EXPECT_TRUE(queued().empty()) << "the hidden command was never read as a request";
  EXPECT_EQ(get("/api/state").status, 200);
}

TEST_F(RemoteServerTest, AClientThatExpectsContinueIsToldToSendItsBodyAtOnce) {
  const std::string stroke = R"({"points":[[0.1,0.2],[0.3,0.4]],"color":[255,0,0,255],"width":0.012})";
  RawSocket socket(port());
  ASSERT_TRUE(socket.send("POST /api/draw HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                          "Expect: 100-continue\r\nContent-Length: " + std::to_string(stroke.size()) + "\r\n\r\n"));
  // curl waits a second for it before sending the body anyway.
  const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
  EXPECT_EQ(socket.receive_bytes(interim.size(), 5000ms), interim);
  ASSERT_TRUE(socket.send(stroke));
  EXPECT_EQ(socket.receive_bytes(12, 5000ms), "HTTP/1.1 204");
  EXPECT_EQ(live.engine->strokes.lock()->size(), 1u);

  // A body the route does not take is refused at once, without asking for it.
  RawSocket refused(port());
  ASSERT_TRUE(refused.send("POST /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                           "Content-Length: 5\r\n\r\n"));
  EXPECT_EQ(refused.receive(5000ms).substr(0, 12), "HTTP/1.1 413");
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
