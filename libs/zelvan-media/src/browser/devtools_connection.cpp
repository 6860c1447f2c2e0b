#include "zelvan/media/devtools_connection.hpp"

#include <algorithm>
#include <boost/beast/core/error.hpp>
#include <utility>

#include "zelvan/beast/websocket.hpp"

namespace zelvan::media::browser {

namespace {
constexpr auto connect_limit = std::chrono::seconds(5);
}  // namespace

// A timed-out read would close the WebSocket, so the read is never timed out, only waited for.
struct DevToolsConnection::Impl {
  using Clock = std::chrono::steady_clock;
  enum class Wait { done, stopped, timed_out };

  Impl(const std::atomic<bool>& stop, std::uint64_t max_message) : stop(stop), ws(max_message) {}

  // Runs the connection until `done`. A stop, or `deadline`, closes the socket, and the
  // operation, ending with an error, is waited for.
  Wait wait(const bool& done, Clock::time_point deadline = Clock::time_point::max());

  const std::atomic<bool>& stop;
  beast::WebSocket ws;
  bool reading = false;
  bool read_done = false;
  boost::system::error_code read_result;
};

DevToolsConnection::Impl::Wait DevToolsConnection::Impl::wait(const bool& done, Clock::time_point deadline) {
  bool timed_out = false;
  while (!done) {
    if (stop.load()) {
      ws.close_socket();
      // The operation's handler refers to its caller's variables: with the socket closed it
      // runs at once, with an error, and must have run before the caller returns.
      for (int slice = 0; !done && slice < 10; ++slice) ws.run_for(read_slice);
      return Wait::stopped;
    }
    const auto now = Clock::now();
    if (!timed_out && now >= deadline) {
      ws.close_socket();
      timed_out = true;
    }
    ws.run_for(timed_out ? Clock::duration(read_slice) : std::min<Clock::duration>(read_slice, deadline - now));
  }
  return timed_out ? Wait::timed_out : Wait::done;
}

DevToolsConnection::DevToolsConnection(const std::atomic<bool>& stop, std::uint64_t max_message)
    : impl_(std::make_unique<Impl>(stop, max_message)) {}

DevToolsConnection::~DevToolsConnection() = default;

Status DevToolsConnection::connect(const std::string& address, std::uint16_t port) {
  const std::string target = address.substr(("ws://127.0.0.1:" + std::to_string(port)).size());
  boost::system::error_code result;
  bool done = false;
  impl_->ws.async_connect(port, target, [&](boost::system::error_code ec) {
    result = ec;
    done = true;
  });
  // The wait keeps the limit over both steps: the WebSocket's own limits are set only once it is open.
  switch (impl_->wait(done, Impl::Clock::now() + connect_limit)) {
    case Impl::Wait::stopped:
      return ok_status();
    case Impl::Wait::timed_out:
      result = boost::beast::error::timeout;
      break;
    case Impl::Wait::done:
      break;
  }
  if (result) return Error(result.message());
  impl_->ws.set_close_limit(connect_limit);
  return ok_status();
}

Status DevToolsConnection::send(std::string_view text) {
  boost::system::error_code result;
  bool done = false;
  impl_->ws.async_write_text(text, [&](boost::system::error_code ec) {
    result = ec;
    done = true;
  });
  if (impl_->wait(done) == Impl::Wait::stopped) return ok_status();
  if (result) return Error(result.message());
  return ok_status();
}

std::optional<std::string> DevToolsConnection::read(std::string& message) {
  auto& impl = *impl_;
  message.clear();
  // A read may have finished while a send ran the I/O; its message is taken before another starts.
  if (!impl.reading && !impl.read_done) {
    impl.reading = true;
    impl.ws.async_read([&impl](boost::system::error_code ec) {
      impl.read_result = ec;
      impl.read_done = true;
      impl.reading = false;
    });
  }
  if (!impl.read_done) impl.ws.run_for(read_slice);
  if (!impl.read_done) return std::nullopt;
  impl.read_done = false;
  if (impl.read_result) return impl.read_result.message();
  message = impl.ws.take_text();
  return std::nullopt;
}

void DevToolsConnection::close() { impl_->ws.close_socket(); }

}  // namespace zelvan::media::browser
