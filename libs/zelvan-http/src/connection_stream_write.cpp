// Writing: the tcp_stream's write operation, in a file of its own as each of the tcp_stream's
// operations with its timer is slow to compile.
#include <utility>

#include "connection_stream_timed.hpp"

namespace zelvan::http {

void ConnectionStream::write_some_erased(const beast::BufferList<boost::asio::const_buffer>& buffers,
                                         Transferred done) {
  timed_->stream.async_write_some(buffers, std::move(done));
}

}  // namespace zelvan::http
