#pragma once
// The stream and buffers a connection's reads and writes share.
#include <array>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <string>
#include <utility>

#include "zelvan/http/connection.hpp"

namespace zelvan::http {

struct Connection::Io {
  explicit Io(tcp::socket socket) : stream(std::move(socket)) {}

  boost::beast::tcp_stream stream;
  boost::beast::flat_buffer buffer;  // bytes read past the last request
  std::string header;                // of the answer being sent
  std::array<char, 1024> discard{};  // what the client still sends after the answer
};

}  // namespace zelvan::http
