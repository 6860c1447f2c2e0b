#pragma once
// The remote-control server: HTTP/1.1 with keep-alive on Boost.Beast, two worker threads and a
// separate thread for the LAN-live file reads, listening on every IPv4 interface.
//
// Threads: `start` and the destructor run on the interface thread; the route handlers run on
// the workers and reach the studio only through the queue and the two text slots of the
// returned context, and the engine through its thread-safe calls.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/remote/context.hpp"
#include "app/remote/key_guesses.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::studio {
class Engine;
}

namespace zelvan::studio::remote {

// The running server. Dropping it closes the listener and every connection and joins its
// threads before it returns.
class Server {
 public:
  struct Impl;
  explicit Server(std::unique_ptr<Impl> impl);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

 private:
  std::unique_ptr<Impl> impl_;
};

// How long a client may take.
struct Timeouts {
  // To send a request header (or, on a kept-alive connection, the next one), and to take an answer.
  std::chrono::steady_clock::duration request = std::chrono::seconds(10);
  // To send a drawing's whole body, up to 2 MiB, after its header.
  std::chrono::steady_clock::duration body = std::chrono::seconds(30);
};

// Starts the server on `port` (0: any free port; the context holds the one taken) with a fresh
// action queue, the state slot "{}" and the password slot holding `password`; `guesses` bounds
// how fast one client may try keys. The listener is bound and listening when this returns. The
// server shares the engine until it is dropped. Fails, after logging it, with "remote control
// port {port}: {reason}" when the port cannot be bound.
Result<RemoteCtx> start(std::uint16_t port, std::string password, std::shared_ptr<Engine> engine,
                        std::filesystem::path livelan_dir, Timeouts timeouts = {}, KeyGuessLimits guesses = {});

}  // namespace zelvan::studio::remote
