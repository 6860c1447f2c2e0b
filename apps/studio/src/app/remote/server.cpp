#include "app/remote/server.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <deque>
#include <fmt/format.h>
#include <optional>

#include "app/remote/livelan_files.hpp"
#include "app/remote/routes.hpp"
#include "app/studio.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/http/connection.hpp"
#include "zelvan/http/service.hpp"

namespace zelvan::studio::remote {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = zelvan::http::tcp;
using boost::system::error_code;

constexpr int worker_count = 2;
// A keep-alive connection may wait this long for its next request, and a request's header, or
// an answer, may take this long to pass.
constexpr auto request_timeout = std::chrono::seconds(10);
// A drawing's body, up to 2 MiB, may take this long after its header.
constexpr auto body_timeout = std::chrono::seconds(30);
constexpr std::uint32_t max_header_bytes = 8 * 1024;
// With this many connections open, a new one takes the place of the oldest that waits for a
// request, so clients that never finish their header cannot lock everyone else out.
constexpr int max_connections = 512;

std::shared_ptr<spdlog::logger> remote_log() { return logger("zelvan_studio::remote"); }

std::string machine_name() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

class Session;

struct ServerState {
  Remote remote;
  asio::thread_pool files{1};  // LAN-live reads, so that a slow disk never holds a worker
  std::atomic<int> connections{0};
  std::deque<std::weak_ptr<Session>> sessions;  // oldest first; only the accepting handler uses it
};

class Session : public zelvan::http::Connection<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<ServerState> shared) : Connection(std::move(socket)), shared_(std::move(shared)) {
    ++shared_->connections;
  }
  ~Session() { --shared_->connections; }

  // Whether it waits for the start or the rest of a request header.
  bool waiting() const { return waiting_.load(); }

  // Ends the connection from outside its own handlers.
  void evict() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] { self->close(); });
  }

  void read_request() {
    waiting_ = true;
    parser_.emplace();
    parser_->header_limit(max_header_bytes);
    parser_->body_limit(max_body_bytes);
    stream_.expires_after(request_timeout);
    http::async_read_header(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::on_header, shared_from_this()));
  }

 private:
  void on_header(error_code ec, std::size_t) {
    waiting_ = false;
    if (ec == http::error::header_limit) return refuse(http::status::request_header_fields_too_large);
    if (ec == http::error::body_limit) return refuse(http::status::payload_too_large);
    if (zelvan::http::is_parse_error(ec)) return refuse(http::status::bad_request);
    if (ec) return close();
    if (parser_->is_done()) return respond();
    // Only the drawing route takes a body; any other is refused unread.
    if (!takes_body(parser_->get())) return refuse(http::status::payload_too_large);
    stream_.expires_after(body_timeout);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::on_body, shared_from_this()));
  }

  void on_body(error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return refuse(http::status::payload_too_large);
    if (zelvan::http::is_parse_error(ec)) return refuse(http::status::bad_request);
    if (ec) return close();
    respond();
  }

  void respond() {
    request_ = parser_->release();
    Routed routed = [&]() -> Routed {
      try {
        return route(request_, shared_->remote);
      } catch (const std::exception& e) {
        remote_log()->error("remote control: {}", e.what());
        return refusal(http::status::internal_server_error, request_.version());
      }
    }();
    if (auto* file = std::get_if<FileRead>(&routed)) return read_file(std::move(*file));
    send(std::move(std::get<Response>(routed)));
  }

  void read_file(FileRead file) {
    asio::post(shared_->files, [self = shared_from_this(), file = std::move(file)]() mutable {
      auto bytes = read_livelan_file(self->shared_->remote.livelan_dir, file.name);
      asio::post(self->stream_.get_executor(), [self, file = std::move(file), bytes = std::move(bytes)]() mutable {
        self->send(file_answer(self->request_, file, std::move(bytes)));
      });
    });
  }

  void send(Response response) {
    response_ = std::move(response);
    finish(response_, request_);
    const bool keep_alive = request_.keep_alive();
    response_.keep_alive(keep_alive);
    Connection::send(response_, keep_alive, request_timeout);
  }

  void refuse(http::status status) {
    response_ = refusal(status, 11);
    request_ = {};
    finish(response_, request_);
    response_.keep_alive(false);
    Connection::send(response_, false, request_timeout);
  }

  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  Request request_;
  Response response_;
  std::shared_ptr<ServerState> shared_;
  std::atomic<bool> waiting_{false};
};

// Makes room for one more connection by ending the oldest one that waits for a request.
void evict_oldest_waiting(ServerState& state) {
  auto& sessions = state.sessions;
  for (auto it = sessions.begin(); it != sessions.end();) {
    const auto session = it->lock();
    if (!session) {
      it = sessions.erase(it);
    } else if (session->waiting()) {
      sessions.erase(it);
      session->evict();
      return;
    } else {
      ++it;
    }
  }
}

}  // namespace

struct Server::Impl {
  explicit Impl(Remote remote) : shared(std::make_shared<ServerState>()) { shared->remote = std::move(remote); }
  ~Impl() {
    service.stop();
    shared->files.join();
  }

  // Runs on the service's threads, one accepted connection at a time.
  void accepted(tcp::socket socket) {
    if (shared->connections.load() >= max_connections) evict_oldest_waiting(*shared);
    std::erase_if(shared->sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
    auto session = std::make_shared<Session>(std::move(socket), shared);
    shared->sessions.push_back(session);
    session->read_request();
  }

  std::shared_ptr<ServerState> shared;
  zelvan::http::Service service{{"remote control", "remote"}, remote_log(), worker_count};
};

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Server::~Server() = default;

Result<RemoteCtx> start(std::uint16_t port, std::string password, std::shared_ptr<studio::Shared> engine,
                        std::filesystem::path livelan_dir) {
  RemoteCtx ctx;
  ctx.password->set(std::move(password));
  auto impl = std::make_unique<Server::Impl>(Remote{std::move(engine), ctx.actions, ctx.state, ctx.password,
                                                    std::move(livelan_dir), machine_name()});
  auto bound = impl->service.listen(asio::ip::address_v4::any(), port);
  if (!bound) {
    const std::string text = fmt::format("remote control port {}: {}", port, bound.error().message());
    remote_log()->warn("{}", text);
    return Error(text);
  }
  ctx.port = *bound;
  impl->service.start([impl = impl.get()](tcp::socket socket) { impl->accepted(std::move(socket)); });
  ctx.server = std::make_shared<Server>(std::move(impl));
  return ctx;
}

}  // namespace zelvan::studio::remote
