#pragma once
// A connection's socket under its time limit (Beast's tcp_stream), as the stream its reads and
// writes go through, with the tcp_stream's operations and their timer compiled once, in
// connection_stream.cpp (zelvan/beast/erasing_stream.hpp): the files that read and write never
// include them.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <chrono>
#include <memory>

#include "zelvan/beast/erasing_stream.hpp"
#include "zelvan/http/service.hpp"

namespace zelvan::http {

class ConnectionStream : public beast::ErasingStream<ConnectionStream> {
 public:
  using executor_type = boost::asio::any_io_executor;

  explicit ConnectionStream(tcp::socket socket);
  ~ConnectionStream();

  // The accepted socket's: the connection's strand.
  executor_type get_executor();

  // Every operation pending, or started, once `limit` from now has passed ends with
  // boost::beast::error::timeout, and the socket closes.
  void expires_after(std::chrono::steady_clock::duration limit);
  // Ends the sending side, or both; a socket already closed or reset needs nothing more.
  void shutdown(tcp::socket::shutdown_type what);
  void close();

 private:
  friend beast::ErasingStream<ConnectionStream>;
  void read_some_erased(const beast::BufferList<boost::asio::mutable_buffer>& buffers, Transferred done);
  void write_some_erased(const beast::BufferList<boost::asio::const_buffer>& buffers, Transferred done);

  struct Timed;
  std::unique_ptr<Timed> timed_;
};

}  // namespace zelvan::http
