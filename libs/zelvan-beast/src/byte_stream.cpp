// The socket's operations, for the one handler type a ByteStream passes them.
#include "byte_stream.hpp"

#include <boost/beast/websocket/teardown.hpp>

namespace zelvan::beast {

void ByteStream::read_some_erased(const BufferList<boost::asio::mutable_buffer>& buffers, Transferred done) {
  socket_.async_read_some(buffers, std::move(done));
}

void ByteStream::write_some_erased(const BufferList<boost::asio::const_buffer>& buffers, Transferred done) {
  socket_.async_write_some(buffers, std::move(done));
}

void ByteStream::async_teardown(boost::beast::role_type role, Completion<error_code> done) {
  boost::beast::websocket::async_teardown(role, socket_, std::move(done));
}

void ByteStream::close() {
  error_code ignored;
  socket_.close(ignored);
}

}  // namespace zelvan::beast
