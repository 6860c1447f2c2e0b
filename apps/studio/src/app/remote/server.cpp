#include "app/remote/server.hpp"

#include <unistd.h>

#include <fmt/format.h>
#include <array>
#include <optional>

#include "app/remote/livelan_files.hpp"
#include "app/remote/routes.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/http/connection.hpp"
#include "zelvan/http/request_rules.hpp"
#include "zelvan/http/service.hpp"

namespace zelvan::studio::remote {
namespace {

namespace asio = boost::asio;
using tcp = zelvan::http::tcp;
using boost::system::error_code;

constexpr int worker_count = 2;
constexpr std::uint32_t max_header_bytes = 8 * 1024;
// Open connections at most, whatever each is doing (the service says which makes room).
constexpr std::size_t max_connections = 512;

std::shared_ptr<spdlog::logger> remote_log() { return logger("zelvan_studio::remote"); }

std::string machine_name() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

struct ServerState {
  Remote remote;
  Timeouts timeouts;
  LivelanReader files;
};

class Session : public zelvan::http::Connection {
 public:
  Session(tcp::socket socket, std::shared_ptr<ServerState> shared) : Connection(std::move(socket)), shared_(std::move(shared)) {}

  void read_request() override {
    parser_.emplace();
    parser_->header_limit(max_header_bytes);
    parser_->body_limit(max_body_bytes);
    read_header(*parser_, shared_->timeouts.request, [this](error_code ec) { on_header(ec); });
  }

 private:
  void on_header(error_code ec) {
    if (const auto status = zelvan::http::refusal_status(ec)) return refuse(*status);
    if (ec) return close();
    if (parser_->is_done()) return respond();
    // Only the drawing route takes a body; any other is refused unread.
    if (!takes_body(parser_->get())) return refuse(http::status::payload_too_large);
    read_body(*parser_, shared_->timeouts.body, [this](error_code ec) { on_body(ec); });
  }

  void on_body(error_code ec) {
    if (const auto status = zelvan::http::refusal_status(ec)) return refuse(*status);
    if (ec) return close();
    respond();
  }

  void respond() {
    // The routes take Beast's plain string body; the string moves over as it is.
    auto read = parser_->release();
    request_ = Request(std::move(read.base()), std::move(read.body()));
    Routed routed = [&]() -> Routed {
      try {
        return route(request_, shared_->remote, client_address());
      } catch (const std::exception& e) {
        remote_log()->error(fmt::format("remote control: {}", e.what()));
        return refusal(http::status::internal_server_error, request_.version());
      }
    }();
    answer(std::move(routed));
  }

  void answer(Routed routed) {
    if (auto* file = std::get_if<FileRead>(&routed)) return read_file(std::move(*file));
    if (auto* shared = std::get_if<SharedAnswer>(&routed)) return send(std::move(*shared));
    send(std::move(std::get<Response>(routed)));
  }

  void read_file(FileRead file) {
    std::string name = file.name;
    shared_->files.read(
        shared_->remote.livelan_dir, std::move(name),
        [this, self = shared_from_this(), file = std::move(file)](std::shared_ptr<const std::string> bytes) mutable {
          post_to_connection([this, file = std::move(file), bytes = std::move(bytes)]() mutable {
            answer(file_answer(request_, file, std::move(bytes)));
          });
        });
  }

  void send(Response response) {
    response_ = std::move(response);
    finish(response_, request_);
    const bool keep_alive = request_.keep_alive();
    response_.keep_alive(keep_alive);
    Connection::send(response_, keep_alive, shared_->timeouts.request);
  }

  void send(SharedAnswer shared) {
    finish(shared, request_);
    const bool keep_alive = request_.keep_alive();
    shared.head.keep_alive(keep_alive);
    Connection::send(shared.head, std::move(shared.body), keep_alive, shared_->timeouts.request);
  }

  void refuse(http::status status) {
    response_ = refusal(status, 11);
    request_ = {};
    finish(response_, request_);
    response_.keep_alive(false);
    Connection::send(response_, false, shared_->timeouts.request);
  }

  std::optional<zelvan::http::BodyRequestParser> parser_;
  Request request_;
  Response response_;
  std::shared_ptr<ServerState> shared_;
};

}  // namespace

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
  impl->service.start([shared = impl->shared](tcp::socket socket) {
    auto session = std::make_shared<Session>(std::move(socket), shared);
    session->read_request();
    return session;
  });
  ctx.server = std::make_shared<Server>(std::move(impl));
  return ctx;
}

}  // namespace zelvan::studio::remote
