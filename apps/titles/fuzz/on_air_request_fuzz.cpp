// Arbitrary bytes as a request to the on-air server, read as its server reads one (the header
// limit, the HTTP layer's rules on framing and Host; a request with a body is refused unread) and
// answered, on air and off. Nothing may
// crash; every answer states its body's length, and HEAD's body stays empty.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/answer.hpp"
#include "zelvan/http/request_rules.hpp"

namespace {

using namespace zelvan::titles;

constexpr std::uint32_t max_header_bytes = 8 * 1024;  // as the server reads
constexpr std::uint16_t port = 8089;

Live& shared_live() {
  static Live live(zelvan::media::Template::default_template(), zelvan::media::Template::default_template().default_values());
  return live;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  http::request_parser<http::empty_body> parser;
  parser.eager(false);
  parser.header_limit(max_header_bytes);
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  boost::system::error_code ec;
  while (!bytes.empty() && !parser.is_header_done() && !ec) {
    const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
    if (used == 0) break;
    bytes.remove_prefix(used);
  }
  if (ec || !parser.is_header_done() || zelvan::http::check_header(parser.get()) || !parser.is_done()) return 0;
  Live& live = shared_live();
  for (const bool visible : {false, true}) {
    {
      const std::lock_guard lock(live.mutex);
      live.visible = visible;
      ++live.generation;
    }
    const Response response = answer(parser.get(), live, port);
    const bool head = parser.get().method() == http::verb::head;
    if (head && !response.body().empty()) __builtin_trap();
    if (!head && response[http::field::content_length] != std::to_string(response.body().size())) __builtin_trap();
  }
  return 0;
}
