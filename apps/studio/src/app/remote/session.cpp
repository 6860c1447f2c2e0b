#include "app/remote/session.hpp"

#include <fmt/format.h>
#include <optional>

#include "app/remote/routes.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/http/connection.hpp"
#include "zelvan/http/request_rules.hpp"

namespace zelvan::studio::remote {
namespace {

using boost::system::error_code;

constexpr std::uint32_t max_header_bytes = 8 * 1024;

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

std::shared_ptr<zelvan::http::CountedConnection> open_session(tcp::socket socket, std::shared_ptr<ServerState> shared) {
  auto session = std::make_shared<Session>(std::move(socket), std::move(shared));
  session->read_request();
  return session;
}

}  // namespace zelvan::studio::remote
