// The on-air server: Boost.Beast on one worker thread, every connection served at once by
// asynchronous reads and writes, each with a time limit so an idle or slow client only costs
// its own socket.
#include <pthread.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <fmt/format.h>
#include <optional>
#include <thread>

#include "server/answer.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::titles {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// A keep-alive connection may wait this long for its next request, and a request header or an
// answer may take this long to pass.
constexpr auto idle_timeout = std::chrono::seconds(10);
constexpr std::uint32_t max_header_bytes = 8 * 1024;
// After an accept failure (out of file descriptors) the next try waits this long.
constexpr auto accept_retry_delay = std::chrono::milliseconds(100);

std::shared_ptr<spdlog::logger> server_log() { return logger("zelvan_titles"); }

bool is_parse_error(const error_code& ec) {
  return ec.category() == beast::http::make_error_code(http::error::bad_target).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<Live> live, std::uint16_t port)
      : stream_(std::move(socket)), live_(std::move(live)), port_(port) {}

  void read_request() {
    parser_.emplace();
    parser_->header_limit(max_header_bytes);
    stream_.expires_after(idle_timeout);
    http::async_read_header(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::on_header, shared_from_this()));
  }

 private:
  void on_header(error_code ec, std::size_t) {
    if (ec == http::error::header_limit) return refuse(http::status::request_header_fields_too_large);
    if (is_parse_error(ec)) return refuse(http::status::bad_request);
    if (ec) return close();
    const auto& request = parser_->get();
    // Nothing here takes a body; reading one would only cost time and memory.
    if (!parser_->is_done()) return refuse(http::status::payload_too_large);
    response_ = answer(request, *live_, port_);
    const bool keep_alive = request.keep_alive();
    if (!keep_alive && request.version() >= 11) response_.set("connection", "close");
    if (keep_alive && request.version() < 11) response_.set("connection", "keep-alive");
    send(keep_alive);
  }

  void refuse(http::status status) {
    response_ = refusal(status, 11);
    response_.set("connection", "close");
    send(false);
  }

  void send(bool keep_alive) {
    stream_.expires_after(idle_timeout);
    http::async_write(stream_, response_, [self = shared_from_this(), keep_alive](error_code ec, std::size_t) {
      if (ec) return self->close();
      if (keep_alive) return self->read_request();
      self->finish();
    });
  }

  // Ends the sending side, then reads what the client still sends until it closes, so unread
  // bytes do not make the kernel reset the connection before the client has read the answer.
  void finish() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(idle_timeout);
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->close();
      self->drain();
    });
  }

  void close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  Response response_;
  std::array<char, 1024> discard_{};
  std::shared_ptr<Live> live_;
  std::uint16_t port_;
};

}  // namespace

struct OnAirServer::Impl {
  explicit Impl(std::shared_ptr<Live> live) : live(std::move(live)) {}
  ~Impl() {
    io.stop();
    if (worker.joinable()) worker.join();
  }

  Status listen(std::uint16_t requested) {
    const tcp::endpoint at(asio::ip::address_v4::loopback(), requested);
    error_code ec;
    acceptor.open(at.protocol(), ec);
    // Lets a restarted program listen again while the last run's connections linger.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(at, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) port = acceptor.local_endpoint(ec).port();
    if (ec) return Error(ec.message());
    return ok_status();
  }

  void accept() {
    acceptor.async_accept(io, [this](error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (ec) {
        server_log()->warn("on-air server: accepting a connection failed: {}", ec.message());
        retry.expires_after(accept_retry_delay);
        retry.async_wait([this](error_code waited) {
          if (!waited) accept();
        });
        return;
      }
      error_code ignored;
      // Answers go out at once instead of waiting for the client's acknowledgement.
      socket.set_option(tcp::no_delay(true), ignored);
      std::make_shared<Session>(std::move(socket), live, port)->read_request();
      accept();
    });
  }

  void run() {
    pthread_setname_np(pthread_self(), "on-air");
    for (;;) {
      try {
        io.run();
        return;
      } catch (const std::exception& e) {
        // One failed answer must not end the service of every other.
        server_log()->error("on-air server: {}", e.what());
      }
    }
  }

  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  std::shared_ptr<Live> live;
  std::uint16_t port = 0;
  std::thread worker;
};

OnAirServer::OnAirServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OnAirServer::~OnAirServer() = default;

std::uint16_t OnAirServer::port() const { return impl_->port; }

Result<std::unique_ptr<OnAirServer>> start_on_air_server(std::shared_ptr<Live> live, std::uint16_t port) {
  auto impl = std::make_unique<OnAirServer::Impl>(std::move(live));
  if (auto listening = impl->listen(port); !listening) return std::move(listening).error();
  impl->accept();
  impl->worker = std::thread(&OnAirServer::Impl::run, impl.get());
  return std::unique_ptr<OnAirServer>(new OnAirServer(std::move(impl)));
}

std::string on_air_url(std::uint16_t port) { return fmt::format("http://127.0.0.1:{}/api/title/current", port); }

}  // namespace zelvan::titles
