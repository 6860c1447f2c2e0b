#pragma once
// A WebSocket client on 127.0.0.1: Beast's WebSocket operations, compiled once in this library
// for one stream and one handler type, behind a header that includes neither Beast nor Asio.
//
// Threads: one thread at a time. Operations only start; they make progress, and `done` runs,
// while that thread runs the connection's handlers (run_for). One operation of each kind at a
// time.
#include <boost/system/error_code.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zelvan::beast {

class WebSocket {
 public:
  using Done = std::function<void(boost::system::error_code)>;

  // Messages over `max_message` bytes end the connection. Compression is never offered, and
  // a message goes out as one frame.
  explicit WebSocket(std::uint64_t max_message);
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Connects to 127.0.0.1:`port`, then opens the WebSocket at `target` ("/devtools/page/1").
  void async_connect(std::uint16_t port, const std::string& target, Done done);
  // Once open: how long the closing handshake may take. No idle limit and no pings.
  void set_close_limit(std::chrono::steady_clock::duration limit);
  // Reads the next message; then take_text() gives it.
  void async_read(Done done);
  // The message read last when it was text, else empty; the next read starts afresh.
  std::string take_text();
  // Sends `text`, which must stay until `done`, as one text message.
  void async_write_text(std::string_view text, Done done);
  // Runs the connection's handlers for up to `limit`, or until none is left.
  void run_for(std::chrono::steady_clock::duration limit);
  // Closes the socket: a pending operation ends with an error.
  void close_socket();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan::beast
