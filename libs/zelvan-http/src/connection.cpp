/*
 * Carries a connection through its answers. Both send overloads put the header text in io_ and
 * pass the body to write_answer, which writes the two under one deadline and then either reads the
 * next request or calls end. Ending shuts the sending side, then drains what the client still
 * sends until a read fails, and closes. Pending handlers hold a shared pointer to the connection,
 * so it lives as long as one of them is outstanding.
 */
#include "zelvan/http/connection.hpp"

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/message.hpp>
#include <string_view>
#include <utility>

#include "connection_io.hpp"

namespace zelvan::http {

using boost::system::error_code;

namespace {

// The header as Beast's serializer writes it.
std::string header_text(const ResponseHeader& header) {
  // The writer's buffers refer to the header and to the writer itself, so the text is copied out
  // before either goes.
  const ResponseHeader::fields_type::writer writer(header, header.version(), header.result_int());
  return boost::beast::buffers_to_string(writer.get());
}

}  // namespace

Connection::Connection(tcp::socket socket) : io_(std::make_unique<Io>(std::move(socket))) {}

Connection::~Connection() = default;

void Connection::evict() {
  // Eviction may come from another connection's handler; posting to this connection's executor
  // keeps the close from running beside its own handlers.
  boost::asio::post(io_->stream.get_executor(), [self = shared_from_this()] { self->close(); });
}

void Connection::post_to_connection(std::function<void()> work) {
  boost::asio::post(io_->stream.get_executor(),
                    [self = shared_from_this(), work = std::move(work)] { work(); });
}

void Connection::send(const StringResponse& response, bool keep_alive, Duration limit) {
  // The header, then the body as it is: answers carry their
  // length and are never chunked, and a plain write of two buffers costs a fraction of Beast's
  // serializing write to compile.
  io_->header = header_text(response.base());
  // Only the header is copied into io_; this buffer points into `response`, which must therefore
  // outlive the write.
  write_answer(boost::asio::buffer(response.body()), keep_alive, limit);
}

void Connection::send(const ResponseHeader& header, std::shared_ptr<const std::string> body, bool keep_alive,
                      Duration limit) {
  io_->header = header_text(header);
  io_->shared_body = std::move(body);
  write_answer(io_->shared_body ? boost::asio::buffer(*io_->shared_body) : boost::asio::const_buffer(), keep_alive,
               limit);
}

void Connection::write_answer(boost::asio::const_buffer body, bool keep_alive, Duration limit) {
  io_->stream.expires_after(limit);
  // Capturing `this` alone is enough here, because the handler made in write holds the shared
  // pointer until this callback has returned.
  write({boost::asio::buffer(io_->header), body}, [this, keep_alive, limit](error_code ec) {
    // A shared body is let go as soon as it has gone, not with the next answer.
    io_->shared_body.reset();
    if (ec) return close();
    if (keep_alive) return read_request();
    // The limit starts afresh for the drain, so a closing connection can last up to twice `limit`
    // after the answer begins.
    end(limit);
  });
}

void Connection::send_continue(std::function<void(error_code)> then) {
  static constexpr std::string_view interim = "HTTP/1.1 100 Continue\r\n\r\n";
  write({boost::asio::buffer(interim.data(), interim.size()), boost::asio::const_buffer()}, std::move(then));
}

void Connection::write(const std::array<boost::asio::const_buffer, 2>& buffers, std::function<void(error_code)> then) {
  // async_write repeats partial writes until both buffers are out or an error occurs. The array is
  // copied but the bytes are not, so they must stay in place until `then` runs.
  boost::asio::async_write(io_->stream, buffers,
                           [self = shared_from_this(), then = std::move(then)](error_code ec, std::size_t) { then(ec); });
}

const boost::asio::ip::address& Connection::client_address() const { return io_->client; }

void Connection::end(Duration limit) {
  io_->stream.shutdown(tcp::socket::shutdown_send);
  io_->stream.expires_after(limit);
  // Marks the connection as one to evict first when the service is at its cap.
  waits_on_client_ = true;
  drain();
}

void Connection::drain() {
  // The deadline set in end is not renewed between reads, so a client trickling bytes cannot
  // prolong the drain. Each read overwrites the last one's bytes.
  io_->stream.async_read_some(boost::asio::buffer(io_->discard),
                              [self = shared_from_this()](error_code ec, std::size_t) {
                                if (ec) return self->close();
                                self->drain();
                              });
}

void Connection::close() {
  io_->stream.shutdown(tcp::socket::shutdown_both);
  io_->stream.close();
}

}  // namespace zelvan::http
