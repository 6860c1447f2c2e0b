#include "app/remote/server.hpp"

#include <unistd.h>

#include <fmt/format.h>
#include <array>

#include "app/remote/session.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/http/service.hpp"

namespace zelvan::studio::remote {
namespace {

namespace asio = boost::asio;

constexpr int worker_count = 2;
// Open connections at most, whatever each is doing (the service says which makes room).
constexpr std::size_t max_connections = 512;

std::string machine_name() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

}  // namespace

std::shared_ptr<spdlog::logger> remote_log() { return logger("zelvan_studio::remote"); }

struct Server::Impl {
  Impl(Remote remote, Timeouts timeouts) : shared(std::make_shared<ServerState>()) {
    shared->remote = std::move(remote);
    shared->timeouts = timeouts;
  }
  ~Impl() {
    service.stop();
    shared->files.join();
  }

  std::shared_ptr<ServerState> shared;
  zelvan::http::Service service{{"remote control", "remote"}, remote_log(), worker_count, max_connections};
};

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Server::~Server() = default;

Result<RemoteCtx> start(std::uint16_t port, std::string password, std::shared_ptr<Engine> engine,
                        std::filesystem::path livelan_dir, Timeouts timeouts, KeyGuessLimits guesses) {
  RemoteCtx ctx;
  ctx.password->set(std::move(password));
  auto impl = std::make_unique<Server::Impl>(
      Remote{std::move(engine), ctx.actions, ctx.state, ctx.password, std::move(livelan_dir), machine_name(),
             std::make_shared<KeyGuesses>(guesses)},
      timeouts);
  auto bound = impl->service.listen(asio::ip::address_v4::any(), port);
  if (!bound) {
    const std::string text = fmt::format("remote control port {}: {}", port, bound.error().message());
    remote_log()->warn(text);
    return Error(text);
  }
  ctx.port = *bound;
  impl->service.start([shared = impl->shared](tcp::socket socket) { return open_session(std::move(socket), shared); });
  ctx.server = std::make_shared<Server>(std::move(impl));
  return ctx;
}

}  // namespace zelvan::studio::remote
