#pragma once
// What a DevTools connection's operations share. Beast's composed operations are slow to
// compile, so connecting, sending and reading each live in a file of their own.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <functional>

#include "zelvan/media/devtools_connection.hpp"

namespace zelvan::media::browser {

// A timed-out Beast read would close the stream, so the read is never timed out, only waited for.
struct DevToolsConnection::Impl {
  using Clock = std::chrono::steady_clock;
  enum class Wait { done, stopped, timed_out };

  Impl(const std::atomic<bool>& stop, std::uint64_t max_message);

  void run_slice();
  // Starts connecting the socket to 127.0.0.1:`port`; `then` gets the outcome. Apart from the
  // handshake, whose Beast operation alone fills a file's compile time.
  void connect_socket(std::uint16_t port, std::function<void(boost::beast::error_code)> then);
  // Runs slices until `done`. A stop, or `deadline`, closes the socket, and the operation,
  // ending with an error, is waited for.
  Wait wait(const bool& done, Clock::time_point deadline = Clock::time_point::max());
  void close();

  const std::atomic<bool>& stop;
  boost::asio::io_context io;
  // The socket is bound to `io` itself rather than a type-erased executor, and compression is
  // never offered to the browser: both leave code out of every Beast operation. It is constructed
  // in the constructor's file alone: an initializer here would compile its constructor in each.
  boost::beast::websocket::stream<
      boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>, false>
      ws;
  boost::beast::flat_buffer buffer;
  bool reading = false;
  bool read_done = false;
  boost::beast::error_code read_result;
};

}  // namespace zelvan::media::browser
