/*
 * Runs one listening socket and its connections on an io_context shared by several threads. Calls
 * go listen, start, stop, and the destructor stops again. start stores the callback that turns a
 * socket into a connection; each accepted socket then reaches take, which makes room before
 * counting it. Only weak pointers are held here, so a connection that ends by itself just expires.
 */
#include "zelvan/http/service.hpp"

#include <pthread.h>

#include <spdlog/logger.h>
#include <algorithm>

#include "service_impl.hpp"

namespace zelvan::http {

namespace asio = boost::asio;
using boost::system::error_code;

void Service::Impl::log_accept_failure(const error_code& ec) {
  log->warn(fmt::format("{}: accepting a connection failed: {}", name.log, ec.message()));
}

void Service::Impl::take(tcp::socket socket) {
  error_code ignored;
  // Answers go out at once instead of waiting for the client's acknowledgement.
  socket.set_option(tcp::no_delay(true), ignored);
  make_room();
  open.push_back(accepted(std::move(socket)));
}

void Service::Impl::make_room() {
  // Ended connections leave first, so they never cost a live one its place.
  std::erase_if(open, [](const std::weak_ptr<CountedConnection>& c) { return c.expired(); });
  if (open.size() < max_connections) return;
  auto victim = std::find_if(open.begin(), open.end(), [](const std::weak_ptr<CountedConnection>& c) {
    const auto connection = c.lock();
    return connection && connection->waits_on_client();
  });
  if (victim == open.end()) victim = open.begin();
  // The lock can fail when the connection ended meanwhile on another thread; its entry is erased
  // all the same.
  if (const auto connection = victim->lock()) connection->evict();
  open.erase(victim);
}

void Service::Impl::run() {
  pthread_setname_np(pthread_self(), name.thread.c_str());
  for (;;) {
    try {
      // After an exception the io_context may be run again without a restart, so the loop simply
      // re-enters it.
      io.run();
      return;
    } catch (const std::exception& e) {
      // One failed answer must not end the service of every other.
      log->error(fmt::format("{}: {}", name.log, e.what()));
    }
  }
}

Service::Service(ServiceName name, std::shared_ptr<spdlog::logger> log, int threads, std::size_t max_connections)
    : impl_(std::make_unique<Impl>(std::move(name), std::move(log), threads, max_connections)) {}

Service::~Service() { stop(); }

void Service::stop() {
  impl_->io.stop();
  // Joining must follow io.stop(), which makes run return. Clearing the threads lets a second stop
  // join nothing.
  for (auto& thread : impl_->threads) thread.join();
  impl_->threads.clear();
}

Result<std::uint16_t> Service::listen(const asio::ip::address& address, std::uint16_t port) {
  const tcp::endpoint at(address, port);
  auto& acceptor = impl_->acceptor;
  error_code ec;
  acceptor.open(at.protocol(), ec);
  // Lets a restarted service listen again while the last one's connections linger.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(at, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  std::uint16_t bound = 0;
  // With port 0 the system picks one, so the real port is read back.
  if (!ec) bound = acceptor.local_endpoint(ec).port();
  if (ec) return Error(ec.message());
  return bound;
}

void Service::start(Accepted accepted) {
  impl_->accepted = std::move(accepted);
  // Queued before the threads start, because io.run() returns at once when it has no work.
  impl_->accept();
  for (int i = 0; i < impl_->thread_count; ++i) impl_->threads.emplace_back(&Impl::run, impl_.get());
}

}  // namespace zelvan::http
