#include "zelvan/http/service.hpp"

#include <pthread.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/http/error.hpp>
#include <algorithm>
#include <chrono>
#include <deque>
#include <spdlog/spdlog.h>
#include <thread>
#include <vector>

namespace zelvan::http {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {
// After an accept failure (out of file descriptors, say) the next try waits this long.
constexpr auto accept_retry_delay = std::chrono::milliseconds(100);
}  // namespace

struct Service::Impl {
  Impl(ServiceName name, std::shared_ptr<spdlog::logger> log, int threads, std::size_t max_connections)
      : name(std::move(name)), log(std::move(log)), io(threads), thread_count(threads), max_connections(max_connections) {}

  void accept() {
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

  // With the cap reached, ends the oldest connection that waits on its client, or else the
  // oldest. It no longer counts from here; its socket closes on its own strand right after.
  void make_room() {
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

  void run() {
    pthread_setname_np(pthread_self(), name.thread.c_str());
    for (;;) {
      try {
        io.run();
        return;
      } catch (const std::exception& e) {
        // One failed answer must not end the service of every other.
        log->error(fmt::format("{}: {}", name.log, e.what()));
      }
    }
  }

  ServiceName name;
  std::shared_ptr<spdlog::logger> log;
  asio::io_context io;
  int thread_count;
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  Accepted accepted;
  std::size_t max_connections;
  // Oldest first; only the accept handler, which never runs twice at once, touches it.
  std::deque<std::weak_ptr<CountedConnection>> open;
  std::vector<std::thread> threads;
};

Service::Service(ServiceName name, std::shared_ptr<spdlog::logger> log, int threads, std::size_t max_connections)
    : impl_(std::make_unique<Impl>(std::move(name), std::move(log), threads, max_connections)) {}

Service::~Service() { stop(); }

void Service::stop() {
  impl_->io.stop();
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
  if (!ec) bound = acceptor.local_endpoint(ec).port();
  if (ec) return Error(ec.message());
  return bound;
}

void Service::start(Accepted accepted) {
  impl_->accepted = std::move(accepted);
  impl_->accept();
  for (int i = 0; i < impl_->thread_count; ++i) impl_->threads.emplace_back(&Impl::run, impl_.get());
}

bool is_parse_error(const error_code& ec) {
  namespace beast_http = boost::beast::http;
  return ec.category() == beast_http::make_error_code(beast_http::error::bad_target).category() &&
         ec != beast_http::error::end_of_stream && ec != beast_http::error::partial_message;
}

}  // namespace zelvan::http
