#pragma once
// A listening HTTP service: the socket, the accept loop and the threads that run every
// connection's handlers. What a connection reads and answers is the caller's.
//
// Threads: `listen` and `start` are called once each, in that order, by the owner; the accepted
// callback runs on the service's threads. `stop` (or destroying the service) ends every handler
// and joins the threads; connections still open are dropped with the service.
//
// Every open connection counts against the service's cap, whatever it is doing: with the cap
// reached, a new connection first ends the oldest one that waits on its client (or, when none
// does, the oldest of all). So a client that opens connections and holds them, before or inside
// a request, holds at most the cap's sockets and never locks others out.
#include <atomic>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zelvan/base/result.hpp"

namespace spdlog {
class logger;
}

namespace zelvan::http {

using tcp = boost::asio::ip::tcp;

// A connection as the service counts it.
class CountedConnection {
 public:
  virtual ~CountedConnection() = default;
  // Whether it waits on its client: for a request, the rest of one, or its close.
  bool waits_on_client() const { return waits_on_client_.load(); }
  // Ends the connection from outside its own handlers.
  virtual void evict() = 0;

 protected:
  std::atomic<bool> waits_on_client_{false};
};

struct ServiceName {
  std::string log;     // starts its log lines: "remote control"
  std::string thread;  // names its threads (at most 15 bytes): "remote"
};

class Service {
 public:
  // Takes each accepted socket, with Nagle's delay off, on a strand of its own, so that its
  // handlers never run at once and it can be ended from another connection's handler; returns
  // the connection made of it, which counts until it is destroyed.
  using Accepted = std::function<std::shared_ptr<CountedConnection>(tcp::socket)>;

  Service(ServiceName name, std::shared_ptr<spdlog::logger> log, int threads, std::size_t max_connections);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Opens, binds and listens on the calling thread, so that a taken port is reported here.
  // Port 0 takes any free one; the port bound is returned.
  Result<std::uint16_t> listen(const boost::asio::ip::address& address, std::uint16_t port);
  // Starts accepting and the threads.
  void start(Accepted accepted);
  // Ends the accept loop and every handler, and joins the threads. Called again, does nothing.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan::http
