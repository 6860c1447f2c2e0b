#pragma once
// A TCP socket as the stream under Beast's WebSocket operations, with its operations compiled
// once (zelvan/beast/erasing_stream.hpp).
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/system/error_code.hpp>
#include <utility>

#include "zelvan/beast/erasing_stream.hpp"

namespace zelvan::beast {

using boost::system::error_code;

class ByteStream : public ErasingStream<ByteStream> {
 public:
  // Bound to the io_context itself rather than a type-erased executor, which would add code to
  // every layer of every operation.
  using executor_type = boost::asio::io_context::executor_type;
  using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, executor_type>;

  explicit ByteStream(boost::asio::io_context& io) : socket_(io) {}

  executor_type get_executor() { return socket_.get_executor(); }
  Socket& socket() { return socket_; }

  // Ends the connection as a WebSocket's closing side does (see teardown below).
  void async_teardown(boost::beast::role_type role, Completion<error_code> done);
  void close();

 private:
  friend ErasingStream<ByteStream>;
  void read_some_erased(const BufferList<boost::asio::mutable_buffer>& buffers, Transferred done);
  void write_some_erased(const BufferList<boost::asio::const_buffer>& buffers, Transferred done);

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
