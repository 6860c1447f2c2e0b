#pragma once
// What a ConnectionStream holds: its socket under Beast's tcp_stream.
#include <boost/beast/core/tcp_stream.hpp>
#include <utility>

#include "connection_stream.hpp"

namespace zelvan::http {

struct ConnectionStream::Timed {
  explicit Timed(tcp::socket socket) : stream(std::move(socket)) {}
  boost::beast::tcp_stream stream;
};

}  // namespace zelvan::http
