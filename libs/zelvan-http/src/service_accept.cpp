// The accept loop: each accepted socket on a strand of its own. Accepting onto a strand is the
// slowest of Asio's code here to compile, so this file holds little else: what becomes of an
// accepted socket, and the log line of a failed accept, are in service.cpp.
#include <boost/asio/strand.hpp>
#include <chrono>
#include <utility>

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
      log_accept_failure(ec);
      retry.expires_after(accept_retry_delay);
      retry.async_wait([this](error_code waited) {
        if (!waited) accept();
      });
      return;
    }
    take(std::move(socket));
    accept();
  });
}

}  // namespace zelvan::http
