#pragma once
// A TCP socket as the stream under Beast's WebSocket operations, with its operations compiled
// once. Over a socket itself, every layer of every Beast operation instantiates Asio's socket
// operations again for its own handler type; here a handler is erased into a Completion before
// it reaches the socket, so the socket's operations exist for that one type alone.
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/system/error_code.hpp>
#include <array>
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
  // Bound to the io_context itself rather than a type-erased executor, which would add code to
  // every layer of every operation.
  using executor_type = boost::asio::io_context::executor_type;
  using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, executor_type>;
  using Transferred = Completion<error_code, std::size_t>;

  explicit ByteStream(boost::asio::io_context& io) : socket_(io) {}

  executor_type get_executor() { return socket_.get_executor(); }
  Socket& socket() { return socket_; }

  // The first `max_buffers` non-empty buffers of a sequence are gathered into one type: a
  // WebSocket frame's header and payload still go out in one write, never waiting on Nagle's
  // algorithm between them. A partial read or write may move fewer bytes than asked anyway.
  template <class Sequence, class Handler>
  void async_read_some(const Sequence& buffers, Handler&& handler) {
    read_some_erased(gathered<boost::asio::mutable_buffer>(buffers), Transferred(std::forward<Handler>(handler)));
  }
  template <class Sequence, class Handler>
  void async_write_some(const Sequence& buffers, Handler&& handler) {
    write_some_erased(gathered<boost::asio::const_buffer>(buffers), Transferred(std::forward<Handler>(handler)));
  }

  // Ends the connection as a WebSocket's closing side does (see teardown below).
  void async_teardown(boost::beast::role_type role, Completion<error_code> done);
  void close();

 private:
  static constexpr std::size_t max_buffers = 8;
  template <class Buffer>
  struct Buffers {
    std::array<Buffer, max_buffers> items;
    std::size_t count = 0;
    const Buffer* begin() const { return items.data(); }
    const Buffer* end() const { return items.data() + count; }
  };

  template <class Buffer, class Sequence>
  static Buffers<Buffer> gathered(const Sequence& sequence) {
    Buffers<Buffer> buffers;
    const auto end = boost::asio::buffer_sequence_end(sequence);
    for (auto it = boost::asio::buffer_sequence_begin(sequence); it != end && buffers.count < max_buffers; ++it)
      if (Buffer buffer(*it); buffer.size() > 0) buffers.items[buffers.count++] = buffer;
    return buffers;
  }

  void read_some_erased(const Buffers<boost::asio::mutable_buffer>& buffers, Transferred done);
  void write_some_erased(const Buffers<boost::asio::const_buffer>& buffers, Transferred done);

  Socket socket_;
};

// Beast's customisation points for a stream of its own: how a timed-out or failed WebSocket
// closes it, and how a closing WebSocket ends it.
inline void beast_close_socket(ByteStream& stream) { stream.close(); }

template <class Handler>
void async_teardown(boost::beast::role_type role, ByteStream& stream, Handler&& handler) {
  stream.async_teardown(role, Completion<error_code>(std::forward<Handler>(handler)));
}

}  // namespace zelvan::beast
