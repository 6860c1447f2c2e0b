#pragma once
// A TCP socket as the stream under Beast's WebSocket operations, with its operations compiled
// once. Over a socket itself, every layer of every Beast operation instantiates Asio's socket
// operations again for its own handler type; here a handler is erased into a Completion before
// it reaches the socket, so the socket's operations exist for that one type alone.
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <memory>
#include <utility>

namespace zelvan::beast {

using boost::system::error_code;

// A move-only handler of `Args...`, called once.
template <class... Args>
class Completion {
 public:
  template <class Handler>
  explicit Completion(Handler&& handler)
      : held_(std::make_unique<Held<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

  void operator()(Args... args) {
    // Released first: the handler may start the next operation, which erases it again.
    const auto held = std::move(held_);
    held->call(args...);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void call(Args... args) = 0;
  };
  template <class Handler>
  struct Held : Base {
    explicit Held(Handler&& handler) : handler(std::move(handler)) {}
    void call(Args... args) override { std::move(handler)(args...); }
    Handler handler;
  };
  std::unique_ptr<Base> held_;
};

class ByteStream {
 public:
  using executor_type = boost::asio::ip::tcp::socket::executor_type;
  using Transferred = Completion<error_code, std::size_t>;

  explicit ByteStream(boost::asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

  executor_type get_executor() { return socket_.get_executor(); }
  boost::asio::ip::tcp::socket& socket() { return socket_; }

  // A partial read or write may move fewer bytes than asked: each moves into or out of the first
  // non-empty buffer alone.
  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    read_some_erased(first_buffer<boost::asio::mutable_buffer>(buffers), Transferred(std::forward<Handler>(handler)));
  }
  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    write_some_erased(first_buffer<boost::asio::const_buffer>(buffers), Transferred(std::forward<Handler>(handler)));
  }

  // Ends the connection as a WebSocket's closing side does (see teardown below).
  void async_teardown(boost::beast::role_type role, Completion<error_code> done);
  void close();

 private:
  template <class Buffer, class Buffers>
  static Buffer first_buffer(const Buffers& buffers) {
    const auto end = boost::asio::buffer_sequence_end(buffers);
    for (auto it = boost::asio::buffer_sequence_begin(buffers); it != end; ++it)
      if (Buffer buffer(*it); buffer.size() > 0) return buffer;
    return Buffer();
  }

  void read_some_erased(boost::asio::mutable_buffer buffer, Transferred done);
  void write_some_erased(boost::asio::const_buffer buffer, Transferred done);

  boost::asio::ip::tcp::socket socket_;
};

// Beast's customisation points for a stream of its own: how a timed-out or failed WebSocket
// closes it, and how a closing WebSocket ends it.
inline void beast_close_socket(ByteStream& stream) { stream.close(); }

template <class Handler>
void async_teardown(boost::beast::role_type role, ByteStream& stream, Handler&& handler) {
  stream.async_teardown(role, Completion<error_code>(std::forward<Handler>(handler)));
}

}  // namespace zelvan::beast
