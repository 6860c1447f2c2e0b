// A connection's answer goes out byte for byte: status line, fields in their order, the blank
// line, the body, whatever its version, status text and body size; a body shared between
// connections goes out the same, and is let go once it has.
#include "zelvan/http/connection.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <chrono>
#include <string>
#include <thread>

namespace {

using zelvan::http::StringResponse;
using zelvan::http::tcp;
namespace beast_http = boost::beast::http;

class Answering : public zelvan::http::Connection {
 public:
  Answering(tcp::socket socket, StringResponse response, std::shared_ptr<const std::string> shared)
      : Connection(std::move(socket)), response_(std::move(response)), shared_(std::move(shared)) {}
  void read_request() override {}  // never called: the answer closes the connection
  void answer() {
    if (shared_) return send(response_.base(), std::move(shared_), false, std::chrono::seconds(10));
    send(response_, false, std::chrono::seconds(10));
  }

 private:
  StringResponse response_;
  std::shared_ptr<const std::string> shared_;
};

// What a client reads from a connection that answers `response` (with `shared` as its body,
// when given) and ends.
std::string received(StringResponse response, std::shared_ptr<const std::string> shared = nullptr) {
  boost::asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  tcp::socket client(io);
  client.connect(acceptor.local_endpoint());
  std::make_shared<Answering>(acceptor.accept(), std::move(response), std::move(shared))->answer();
  std::thread server([&io] { io.run(); });
  std::string bytes;
  boost::system::error_code ec;
  boost::asio::read(client, boost::asio::dynamic_buffer(bytes), ec);
  client.close();
  server.join();
  EXPECT_EQ(ec, boost::asio::error::eof);
  return bytes;
}

TEST(ConnectionTest, AnswersGoOutByteForByte) {
  StringResponse plain(beast_http::status::ok, 11);
  plain.set(beast_http::field::content_type, "application/json");
  plain.set("x-zelvan", "one");
  plain.body() = R"({"a":1})";
  plain.prepare_payload();

  StringResponse old_client(beast_http::status::not_found, 10);
  old_client.reason("Nowhere");
  old_client.prepare_payload();

  // HEAD's answer: GET's length without the body.
  StringResponse head(beast_http::status::ok, 11);
  head.content_length(1234);

  // More than a socket takes at once, so the body goes out in several writes.
  StringResponse large(beast_http::status::ok, 11);
  large.body().assign(8 * 1024 * 1024, 'x');
  large.prepare_payload();

  const struct {
    const StringResponse& response;
    std::string bytes;
  } cases[] = {
      {plain,
       "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nx-zelvan: one\r\nContent-Length: 7\r\n\r\n"
       R"({"a":1})"},
      {old_client, "HTTP/1.0 404 Nowhere\r\nContent-Length: 0\r\n\r\n"},
      {head, "HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n"},
      {large, "HTTP/1.1 200 OK\r\nContent-Length: 8388608\r\n\r\n" + std::string(8 * 1024 * 1024, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(received(c.response), c.bytes) << c.bytes.substr(0, 40);
}

TEST(ConnectionTest, ASharedBodyGoesOutAsItIsAndIsLetGoOnceSent) {
  const auto body = std::make_shared<const std::string>(8 * 1024 * 1024, 'y');
  StringResponse header(beast_http::status::ok, 11);
  header.set(beast_http::field::content_type, "video/mp2t");
  header.content_length(body->size());
  EXPECT_EQ(received(header, body), "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: 8388608\r\n\r\n" + *body);
  EXPECT_EQ(body.use_count(), 1) << "no connection holds it any more";
}

}  // namespace
