#include "zelvan/media/devtools_connection.hpp"

#include <algorithm>
#include <utility>

#include "browser/devtools_connection_io.hpp"

namespace zelvan::media::browser {

DevToolsConnection::Impl::Impl(const std::atomic<bool>& stop, std::uint64_t max_message)
    : stop(stop), ws(io) {
  ws.read_message_max(max_message);
  ws.auto_fragment(false);
}

void DevToolsConnection::Impl::run_slice() {
  io.restart();
  io.run_for(read_slice);
}

void DevToolsConnection::Impl::connect_socket(std::uint16_t port,
                                              std::function<void(boost::beast::error_code)> then) {
  const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), port);
  ws.next_layer().async_connect(endpoint, std::move(then));
}

DevToolsConnection::Impl::Wait DevToolsConnection::Impl::wait(const bool& done, Clock::time_point deadline) {
  bool timed_out = false;
  while (!done) {
    if (stop.load()) {
      close();
      // The operation's handler refers to its caller's variables: with the socket closed it
      // runs at once, with an error, and must have run before the caller returns.
      for (int slice = 0; !done && slice < 10; ++slice) run_slice();
      return Wait::stopped;
    }
    const auto now = Clock::now();
    if (!timed_out && now >= deadline) {
      close();
      timed_out = true;
    }
    io.restart();
    io.run_for(timed_out ? Clock::duration(read_slice)
                         : std::min<Clock::duration>(read_slice, deadline - now));
  }
  return timed_out ? Wait::timed_out : Wait::done;
}

void DevToolsConnection::Impl::close() {
  boost::system::error_code ignored;
  ws.next_layer().close(ignored);
}

DevToolsConnection::DevToolsConnection(const std::atomic<bool>& stop, std::uint64_t max_message)
    : impl_(std::make_unique<Impl>(stop, max_message)) {}

DevToolsConnection::~DevToolsConnection() = default;

void DevToolsConnection::close() { impl_->close(); }

}  // namespace zelvan::media::browser
