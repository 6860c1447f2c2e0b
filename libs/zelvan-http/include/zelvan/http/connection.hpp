#pragma once
// What every connection of an HTTP service shares: its stream, reading a request with time
// limits, sending an answer, and the way the connection ends. A connection is owned through
// shared pointers by its pending handlers.
//
// Beast's read and write operations are compiled once, in the library, for the few parsers and
// answers the services use; a service sees none of them and only gets called back.
//
// A request's header is checked against the rules every service keeps (request_rules.hpp)
// before the service sees it: a read that breaks one ends with that rule's error.
#include <array>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/system/error_code.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "zelvan/http/growing_string_body.hpp"
#include "zelvan/http/service.hpp"

namespace zelvan::http {

using Duration = std::chrono::steady_clock::duration;
using StringResponse = boost::beast::http::response<boost::beast::http::string_body>;
using ResponseHeader = boost::beast::http::response_header<>;
// Reads a request with a body, which must not be held before its bytes arrive.
using BodyRequestParser = boost::beast::http::request_parser<GrowingStringBody>;
// Reads a request that is refused when it carries a body.
using HeaderRequestParser = boost::beast::http::request_parser<boost::beast::http::empty_body>;

class Connection : public CountedConnection, public std::enable_shared_from_this<Connection> {
 public:
  ~Connection() override;
  // Reads the next request: called first by whoever accepted the connection, then after each
  // kept-alive answer.
  virtual void read_request() = 0;
  void evict() override;

 protected:
  // Called when a read ends; the connection stays alive until it returns.
  using Done = std::function<void(boost::system::error_code)>;

  explicit Connection(tcp::socket socket);

  // Reads a request's header into `parser` within `limit`, then calls `done`.
  void read_header(BodyRequestParser& parser, Duration limit, Done done);
  void read_header(HeaderRequestParser& parser, Duration limit, Done done);

  // Reads the rest of the request, its body, into `parser`: all of it within `limit` from now,
  // however the bytes trickle in, then calls `done`. A client that waits for "100 Continue" is
  // sent it first.
  void read_body(BodyRequestParser& parser, Duration limit, Done done);

  // Writes `response`, which the connection keeps until it has gone, within `limit`; then reads
  // the next request or ends the connection. Its body goes out as it is, never chunked.
  void send(const StringResponse& response, bool keep_alive, Duration limit);
  // The same with `header`, which carries the body's length, and `body` (none: no body), which
  // any number of connections may send at once: each holds the one copy until it has gone.
  void send(const ResponseHeader& header, std::shared_ptr<const std::string> body, bool keep_alive, Duration limit);

  // The address the client connects from (unspecified when the socket could not tell).
  const boost::asio::ip::address& client_address() const;

  // Runs `work` among the connection's handlers (never at once with one), keeping it alive until then.
  void post_to_connection(std::function<void()> work);

  void close();

 private:
  struct Io;

  // Ends the sending side, then reads what the client still sends until it closes (or `limit`
  // passes), so unread bytes do not make the kernel reset the connection before the client has
  // read the answer.
  void end(Duration limit);
  void drain();
  // Writes the header text in io_ and then `body`; then reads the next request or ends.
  void write_answer(boost::asio::const_buffer body, bool keep_alive, Duration limit);
  // Writes "100 Continue", then calls `then` with the write's outcome.
  void send_continue(std::function<void(boost::system::error_code)> then);
  // Writes `buffers` (one write operation compiled for every answer), keeping the connection
  // alive until then, then calls `then` with the outcome.
  void write(const std::array<boost::asio::const_buffer, 2>& buffers, std::function<void(boost::system::error_code)> then);
  // Reads happen in connection_read.cpp and connection_read_body.cpp.
  template <class Parser>
  void read_header_into(Parser& parser, Duration limit, Done done);
  auto finished_waiting(Done done);

  std::unique_ptr<Io> io_;
};

}  // namespace zelvan::http
