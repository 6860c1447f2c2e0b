#pragma once
// A service's state, shared by its threads, listening and accepted sockets (service.cpp) and its
// accept loop (service_accept.cpp).
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "zelvan/http/service.hpp"

namespace zelvan::http {

struct Service::Impl {
  Impl(ServiceName name, std::shared_ptr<spdlog::logger> log, int threads, std::size_t max_connections)
      : name(std::move(name)),
        log(std::move(log)),
        io(threads),
        thread_count(threads),
        max_connections(max_connections) {}

  // Accepts the next connection, and after it the next, until the I/O stops.
  void accept();
  // Logs a failed accept, which is tried again a little later.
  void log_accept_failure(const boost::system::error_code& ec);
  // Counts the connection made of an accepted socket, making room for it first.
  void take(tcp::socket socket);
  // With the cap reached, ends the oldest connection that waits on its client, or else the
  // oldest. It no longer counts from here; its socket closes on its own strand right after.
  void make_room();
  void run();

  ServiceName name;
  std::shared_ptr<spdlog::logger> log;
  boost::asio::io_context io;
  int thread_count;
  tcp::acceptor acceptor{io};
  boost::asio::steady_timer retry{io};
  Accepted accepted;
  std::size_t max_connections;
  // Oldest first; only the accept handler, which never runs twice at once, touches it.
  std::deque<std::weak_ptr<CountedConnection>> open;
  std::vector<std::thread> threads;
};

}  // namespace zelvan::http
