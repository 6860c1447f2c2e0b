#include "zelvan/media/devtools_connection.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

namespace zelvan::media::browser {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

constexpr auto connect_limit = std::chrono::seconds(5);

}  // namespace

// A timed-out Beast read would close the stream, so the read is never timed out, only waited for.
struct DevToolsConnection::Impl {
  Impl(const std::atomic<bool>& stop, std::uint64_t max_message) : stop(stop) {
    ws.read_message_max(max_message);
    ws.auto_fragment(false);
  }

  void run_slice() {
    io.restart();
    io.run_for(read_slice);
  }

  // Runs slices until `done`; false when the stop flag cut the wait short.
  bool wait(const bool& done) {
    while (!done) {
      if (stop.load()) {
        close();
        return false;
      }
      run_slice();
    }
    return true;
  }

  void close() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
  }

  const std::atomic<bool>& stop;
  asio::io_context io;
  websocket::stream<beast::tcp_stream> ws{io};
  beast::flat_buffer buffer;
  bool reading = false;
  bool read_done = false;
  beast::error_code read_result;
};

DevToolsConnection::DevToolsConnection(const std::atomic<bool>& stop, std::uint64_t max_message)
    : impl_(std::make_unique<Impl>(stop, max_message)) {}

DevToolsConnection::~DevToolsConnection() = default;

Status DevToolsConnection::connect(const std::string& address, std::uint16_t port) {
  auto& ws = impl_->ws;
  const std::string target = address.substr(fmt::format("ws://127.0.0.1:{}", port).size());
  beast::error_code result;
  bool done = false;
  auto& stream = beast::get_lowest_layer(ws);
  stream.expires_after(connect_limit);
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
  stream.async_connect(endpoint, [&](beast::error_code ec) {
    if (ec) {
      result = ec;
      done = true;
      return;
    }
    ws.async_handshake(fmt::format("127.0.0.1:{}", port), target, [&](beast::error_code handshake) {
      result = handshake;
      done = true;
    });
  });
  if (!impl_->wait(done)) return ok_status();
  if (result) return Error(result.message());
  stream.expires_never();
  ws.set_option(websocket::stream_base::timeout{connect_limit, websocket::stream_base::none(), false});
  return ok_status();
}

Status DevToolsConnection::send(std::string_view text) {
  impl_->ws.text(true);
  beast::error_code result;
  bool done = false;
  impl_->ws.async_write(asio::buffer(text), [&](beast::error_code ec, std::size_t) {
    result = ec;
    done = true;
  });
  if (!impl_->wait(done)) return ok_status();
  if (result) return Error(result.message());
  return ok_status();
}

std::optional<std::string> DevToolsConnection::read(std::string& message) {
  auto& impl = *impl_;
  message.clear();
  // A read may have finished while a send ran the I/O; its message is taken before another starts.
  if (!impl.reading && !impl.read_done) {
    impl.reading = true;
    impl.ws.async_read(impl.buffer, [&impl](beast::error_code ec, std::size_t) {
      impl.read_result = ec;
      impl.read_done = true;
      impl.reading = false;
    });
  }
  if (!impl.read_done) impl.run_slice();
  if (!impl.read_done) return std::nullopt;
  impl.read_done = false;
  if (impl.read_result) return impl.read_result.message();
  if (impl.ws.got_text()) message = beast::buffers_to_string(impl.buffer.data());
  impl.buffer.consume(impl.buffer.size());
  return std::nullopt;
}

void DevToolsConnection::close() { impl_->close(); }

}  // namespace zelvan::media::browser
