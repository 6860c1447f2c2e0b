// The tcp_stream's operations but its write (connection_stream_write.cpp), for the one handler
// type a ConnectionStream passes them.
#include "connection_stream.hpp"

#include <utility>

#include "connection_stream_timed.hpp"

namespace zelvan::http {

ConnectionStream::ConnectionStream(tcp::socket socket) : timed_(std::make_unique<Timed>(std::move(socket))) {}

// Defined here because unique_ptr needs the complete Timed to delete it.
ConnectionStream::~ConnectionStream() = default;

ConnectionStream::executor_type ConnectionStream::get_executor() { return timed_->stream.get_executor(); }

void ConnectionStream::expires_after(std::chrono::steady_clock::duration limit) { timed_->stream.expires_after(limit); }

void ConnectionStream::shutdown(tcp::socket::shutdown_type what) {
  boost::system::error_code ignored;
  // The error is dropped: the peer may already have reset the connection, and the caller goes on
  // to close or drain either way.
  timed_->stream.socket().shutdown(what, ignored);
}

// Closing cancels the pending read or write, whose handler then runs with an error and releases
// what it holds.
void ConnectionStream::close() { timed_->stream.close(); }

void ConnectionStream::read_some_erased(const beast::BufferList<boost::asio::mutable_buffer>& buffers,
                                        Transferred done) {
  // Goes through the tcp_stream rather than its socket, so the deadline from expires_after applies
  // to the read.
  timed_->stream.async_read_some(buffers, std::move(done));
}

}  // namespace zelvan::http
