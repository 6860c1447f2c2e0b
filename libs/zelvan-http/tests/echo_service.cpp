/*
 * Answers each request with its own body, over the real service on a loopback port. A connection
 * reads the header first, and on_read then either refuses, closes, asks for the body or sends the
 * echo. The constructor listens before it starts the service, so the port is known once it
 * returns.
 */
#include "echo_service.hpp"

#include <optional>
#include <stdexcept>

#include "zelvan/base/log.hpp"
#include "zelvan/http/connection.hpp"
#include "zelvan/http/request_rules.hpp"

namespace zelvan::http::testing {
namespace {

namespace beast_http = boost::beast::http;
using boost::system::error_code;

constexpr std::uint32_t max_header_bytes = 1024;

class Echo : public Connection {
 public:
  Echo(tcp::socket socket, EchoLimits limits) : Connection(std::move(socket)), limits_(limits) {}

  void read_request() override {
    // A parser reads a single message, so every request gets a fresh one, with its limits set
    // anew.
    parser_.emplace();
    parser_->header_limit(max_header_bytes);
    parser_->body_limit(limits_.max_body);
    read_header(*parser_, limits_.header, [this](error_code ec) { on_read(ec); });
  }

 private:
  void on_read(error_code ec) {
    // Both the header and the body read end here, so a failure of either is refused the same way.
    if (const auto status = refusal_status(ec)) {
      // Version 11 is fixed because a failed read may leave no usable request version.
      response_ = StringResponse(*status, 11);
      response_.set(beast_http::field::connection, "close");
      response_.prepare_payload();
      return send(response_, false, limits_.header);
    }
    if (ec) return close();
    // The body read comes back to this method, this time with the parser done.
    if (!parser_->is_done()) return read_body(*parser_, limits_.body, [this](error_code ec) { on_read(ec); });
    auto request = parser_->release();
    const bool keep_alive = request.keep_alive();
    response_ = StringResponse(beast_http::status::ok, request.version());
    response_.body() = std::move(request.body());
    response_.keep_alive(keep_alive);
    response_.prepare_payload();
    send(response_, keep_alive, limits_.header);
  }

  EchoLimits limits_;
  std::optional<BodyRequestParser> parser_;
  StringResponse response_;
};

}  // namespace

EchoService::EchoService(EchoLimits limits)
    : service_({"echo", "echo"}, logger("zelvan_http::tests"), 2, limits.max_connections) {
  const auto bound = service_.listen(boost::asio::ip::address_v4::loopback(), 0);
  if (!bound) throw std::runtime_error(bound.error().to_string());
  port_ = *bound;
  service_.start([limits](tcp::socket socket) {
    auto echo = std::make_shared<Echo>(std::move(socket), limits);
    echo->read_request();
    // The service keeps only a weak pointer to this.
    return echo;
  });
}

}  // namespace zelvan::http::testing
