// The library's service and connections over real sockets on 127.0.0.1, with a service that
// echoes bodies: the connection cap, the time limits on a header and a body, how bodies are
// read, and the requests every service refuses before it sees them.
#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "echo_service.hpp"
#include "zelvan/http/growing_string_body.hpp"
#include "zelvan/testing/raw_socket.hpp"

namespace zelvan::http::testing {
namespace {

using namespace std::chrono_literals;
using zelvan::testing::RawSocket;

// Long enough for any loaded machine: only a fault makes a test wait this long.
constexpr auto patience = 10s;

std::string post(const std::string& fields, const std::string& body = {}) {
  return "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n" + body;
}

std::string echoed(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ServiceTest, WithTheCapReachedANewConnectionEndsTheOldestIdleOne) {
  EchoService service({.max_connections = 3});
  // Connected one after another and sending nothing, so each waits on its client from the moment
  // it is accepted, in the order they connected: the first is the oldest.
  std::vector<RawSocket> idle;
  for (int i = 0; i < 3; ++i) idle.emplace_back(service.port());
  RawSocket late(service.port());
  ASSERT_TRUE(late.send(post("Content-Length: 4\r\n", "late")));
  EXPECT_EQ(late.receive_bytes(echoed("late").size(), patience), echoed("late")) << "a new client always gets in";
  EXPECT_TRUE(idle[0].closed_by_peer(patience)) << "the oldest idle connection made room";
  for (std::size_t i = 1; i < idle.size(); ++i) {
    ASSERT_TRUE(idle[i].send(post("Content-Length: 2\r\n", "ok")));
    EXPECT_EQ(idle[i].receive_bytes(echoed("ok").size(), patience), echoed("ok")) << "connection " << i;
  }
}

TEST(ServiceTest, AHeaderMustArriveWithinItsLimit) {
  EchoService service({.header = 300ms});
  RawSocket silent(service.port());
  RawSocket halfway(service.port());
  ASSERT_TRUE(halfway.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  EXPECT_TRUE(silent.closed_by_peer(patience));
  EXPECT_EQ(halfway.receive(patience), "") << "ended unanswered";
}

TEST(ServiceTest, ABodyThatTricklesInIsCutOffAtItsLimit) {
  EchoService service({.body = 500ms});
  RawSocket client(service.port());
  constexpr std::size_t length = 100;  // one byte every 100 ms: ten seconds to send it all
  ASSERT_TRUE(client.send(post("Content-Length: " + std::to_string(length) + "\r\n")));
  std::size_t sent = 0;
  for (; sent < length; ++sent) {
    if (client.closed_by_peer(100ms) || !client.send(" ")) break;
  }
  EXPECT_LT(sent, length / 2) << "the body's limit passed long before";
}

TEST(ServiceTest, BodiesAreReadByLengthOrByChunksUpToTheLimit) {
  EchoService service({.max_body = 16});
  const struct {
    const char* name;
    std::string request;
    std::string answer;
  } cases[] = {
      {"length", post("Content-Length: 5\r\n", "hello"), echoed("hello")},
      {"empty", post("Content-Length: 0\r\n"), echoed("")},
      {"chunks", post("Transfer-Encoding: chunked\r\n", "3\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n"), echoed("hello")},
      {"length_over", post("Content-Length: 17\r\n", std::string(17, 'x')), "HTTP/1.1 413 Payload Too Large\r\n"},
      {"chunks_over", post("Transfer-Encoding: chunked\r\n", "9\r\n123456789\r\n9\r\n123456789\r\n0\r\n\r\n"),
       "HTTP/1.1 413 Payload Too Large\r\n"},
      {"bad_chunk", post("Transfer-Encoding: chunked\r\n", "zz\r\nhello\r\n0\r\n\r\n"), "HTTP/1.1 400 Bad Request\r\n"},
  };
  for (const auto& c : cases) {
    RawSocket client(service.port());
    ASSERT_TRUE(client.send(c.request)) << c.name;
    EXPECT_EQ(client.receive_bytes(c.answer.size(), patience), c.answer) << c.name;
  }
}

TEST(ServiceTest, AClientThatExpectsContinueIsToldToSendItsBody) {
  EchoService service;
  RawSocket client(service.port());
  ASSERT_TRUE(client.send(post("Expect: 100-continue\r\nContent-Length: 5\r\n")));
  const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
  ASSERT_EQ(client.receive_bytes(interim.size(), patience), interim) << "the client waits for it";
  ASSERT_TRUE(client.send("hello"));
  EXPECT_EQ(client.receive_bytes(echoed("hello").size(), patience), echoed("hello"));
}

// A request framed so that its end cannot be known, with a second one hidden behind it: the
// first is refused, the connection closes, and the hidden one is never read as a request.
TEST(ServiceTest, AmbiguousFramingIsRefusedAndTheConnectionClosed) {
  EchoService service;
  const std::string hidden = "GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const struct {
    const char* fields;
    const char* status;
  } cases[] = {
      {"Transfer-Encoding: xchunked\r\n", "HTTP/1.1 400"},
      {"Transfer-Encoding: chunked, identity\r\n", "HTTP/1.1 400"},
      {"Transfer-Encoding: identity\r\n", "HTTP/1.1 400"},
      {"Transfer-Encoding: xchunked\r\nContent-Length: 3\r\n", "HTTP/1.1 400"},
      {"Transfer-Encoding: gzip, chunked\r\n", "HTTP/1.1 501"},
  };
  for (const auto& c : cases) {
    RawSocket client(service.port());
    ASSERT_TRUE(client.send(post(c.fields, "0\r\n\r\n" + hidden)));
    const std::string answer = client.receive(patience);
    EXPECT_EQ(answer.substr(0, 12), c.status) << c.fields;
    EXPECT_EQ(count_of(answer, "HTTP/1.1 "), 1u) << c.fields << answer;
  }
}

TEST(ServiceTest, AnHttpOneOneRequestWithoutHostIsRefused) {
  EchoService service;
  RawSocket client(service.port());
  ASSERT_TRUE(client.send("GET /echo HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(client.receive(patience).substr(0, 12), "HTTP/1.1 400");
  RawSocket old(service.port());
  ASSERT_TRUE(old.send("GET /echo HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(old.receive(patience), "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
}

TEST(GrowingStringBodyTest, AnAnnouncedLengthIsNotHeldBeforeItsBytesArrive) {
  boost::beast::http::request_parser<GrowingStringBody> parser;
  parser.body_limit(std::uint64_t{1} << 40);
  const std::string request = post("Content-Length: 1000000000\r\n", "{\"a\":1}");
  boost::system::error_code ec;
  std::size_t used = parser.put(boost::asio::buffer(request), ec);
  ASSERT_FALSE(ec) << ec.message();
  used += parser.put(boost::asio::buffer(request.data() + used, request.size() - used), ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_EQ(parser.get().body(), "{\"a\":1}");
  EXPECT_LT(parser.get().body().capacity(), 4096u);
}

}  // namespace
}  // namespace zelvan::http::testing
