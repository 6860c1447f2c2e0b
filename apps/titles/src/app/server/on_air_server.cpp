// The on-air server on one worker thread: every connection served at once by asynchronous reads
// and writes, each with a time limit so an idle or slow client only costs its own socket.
#include <chrono>
#include <fmt/format.h>
#include <optional>

#include "server/answer.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/http/connection.hpp"
#include "zelvan/http/request_rules.hpp"
#include "zelvan/http/service.hpp"

namespace zelvan::titles {
namespace {

using tcp = zelvan::http::tcp;
using boost::system::error_code;

// A keep-alive connection may wait this long for its next request, and a request header or an
// answer may take this long to pass.
constexpr auto idle_timeout = std::chrono::seconds(10);
constexpr std::uint32_t max_header_bytes = 8 * 1024;
// Open connections at most, whatever each is doing (the service says which makes room).
constexpr std::size_t max_connections = 512;

class Session : public zelvan::http::Connection {
 public:
  Session(tcp::socket socket, std::shared_ptr<Live> live, std::uint16_t port)
      : Connection(std::move(socket)), live_(std::move(live)), port_(port) {}

  void read_request() override {
    parser_.emplace();
    parser_->header_limit(max_header_bytes);
    read_header(*parser_, idle_timeout, [this](error_code ec) { on_header(ec); });
  }

 private:
  void on_header(error_code ec) {
    if (const auto status = zelvan::http::refusal_status(ec)) return refuse(*status);
    if (ec) return close();
    const auto& request = parser_->get();
    // Nothing here takes a body; reading one would only cost time and memory.
    if (!parser_->is_done()) return refuse(http::status::payload_too_large);
    response_ = answer(request, *live_, port_);
    const bool keep_alive = request.keep_alive();
    if (!keep_alive && request.version() >= 11) response_.set("connection", "close");
    if (keep_alive && request.version() < 11) response_.set("connection", "keep-alive");
    send(response_, keep_alive, idle_timeout);
  }

  void refuse(http::status status) {
    response_ = refusal(status, 11);
    response_.set("connection", "close");
    send(response_, false, idle_timeout);
  }

  std::optional<zelvan::http::HeaderRequestParser> parser_;
  Response response_;
  std::shared_ptr<Live> live_;
  std::uint16_t port_;
};

}  // namespace

struct OnAirServer::Impl {
  zelvan::http::Service service{{"on-air server", "on-air"}, logger("zelvan_titles"), 1, max_connections};
  std::uint16_t port = 0;
};

OnAirServer::OnAirServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OnAirServer::~OnAirServer() = default;

std::uint16_t OnAirServer::port() const { return impl_->port; }

Result<std::unique_ptr<OnAirServer>> start_on_air_server(std::shared_ptr<Live> live, std::uint16_t port) {
  auto impl = std::make_unique<OnAirServer::Impl>();
  auto bound = impl->service.listen(boost::asio::ip::address_v4::loopback(), port);
  if (!bound) return std::move(bound).error();
  impl->port = *bound;
  impl->service.start([live = std::move(live), port = *bound](tcp::socket socket) {
    auto session = std::make_shared<Session>(std::move(socket), live, port);
    session->read_request();
    return session;
  });
  return std::unique_ptr<OnAirServer>(new OnAirServer(std::move(impl)));
}

std::string on_air_url(std::uint16_t port) { return fmt::format("http://127.0.0.1:{}/api/title/current", port); }

}  // namespace zelvan::titles
