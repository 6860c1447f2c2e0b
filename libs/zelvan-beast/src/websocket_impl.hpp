#pragma once
// What a WebSocket's operations share. Beast's composed operations are slow to compile, so
// connecting, reading and writing each live in a file of their own.
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "byte_stream.hpp"
#include "zelvan/beast/http_fields.hpp"
#include "zelvan/beast/websocket.hpp"

namespace zelvan::beast {

struct WebSocket::Impl {
  explicit Impl(std::uint64_t max_message);

  boost::asio::io_context io;
  boost::beast::websocket::stream<ByteStream, false> ws;
  boost::beast::flat_buffer buffer;
};

}  // namespace zelvan::beast
