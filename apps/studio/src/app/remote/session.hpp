#pragma once
// One connection of the remote-control server: it reads each request, routes it and sends the
// answer, reading LAN-live files off the network threads. Apart from the server's start so that
// Beast's parser is compiled here alone.
#include <memory>

#include "app/remote/livelan_files.hpp"
#include "app/remote/remote.hpp"
#include "app/remote/server.hpp"
#include "zelvan/http/service.hpp"

namespace spdlog {
class logger;
}

namespace zelvan::studio::remote {

using tcp = zelvan::http::tcp;

// What the server's connections share.
struct ServerState {
  Remote remote;
  Timeouts timeouts;
  LivelanReader files;
};

// The server's log.
std::shared_ptr<spdlog::logger> remote_log();

// Starts reading the connection's first request.
std::shared_ptr<zelvan::http::CountedConnection> open_session(tcp::socket socket, std::shared_ptr<ServerState> shared);

}  // namespace zelvan::studio::remote
