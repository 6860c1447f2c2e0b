// The accept loop: each accepted socket on a strand of its own, within the connection cap.
#include <spdlog/logger.h>
#include <algorithm>
#include <boost/asio/strand.hpp>
#include <chrono>

#include "service_impl.hpp"

namespace zelvan::http {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {
// After an accept failure (out of file descriptors, say) the next try waits this long.
constexpr auto accept_retry_delay = std::chrono::milliseconds(100);
}  // namespace

void Service::Impl::accept() {
  acceptor.async_accept(asio::make_strand(io), [this](error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec) {
      log->warn(fmt::format("{}: accepting a connection failed: {}", name.log, ec.message()));
      retry.expires_after(accept_retry_delay);
      retry.async_wait([this](error_code waited) {
        if (!waited) accept();
      });
      return;
    }
    error_code ignored;
    // Answers go out at once instead of waiting for the client's acknowledgement.
    socket.set_option(tcp::no_delay(true), ignored);
    make_room();
    open.push_back(accepted(std::move(socket)));
    accept();
  });
}

void Service::Impl::make_room() {
  std::erase_if(open, [](const std::weak_ptr<CountedConnection>& c) { return c.expired(); });
  if (open.size() < max_connections) return;
  auto victim = std::find_if(open.begin(), open.end(), [](const std::weak_ptr<CountedConnection>& c) {
    const auto connection = c.lock();
    return connection && connection->waits_on_client();
  });
  if (victim == open.end()) victim = open.begin();
  if (const auto connection = victim->lock()) connection->evict();
  open.erase(victim);
}

}  // namespace zelvan::http
