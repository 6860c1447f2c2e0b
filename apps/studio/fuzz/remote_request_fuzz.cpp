// Arbitrary bytes as a request to the remote control, read as its server reads one (the header
// limit, the HTTP layer's rules on framing and Host, the body limit, a body only for the drawing
// route) and answered by the route table, once without a password and once with one: every
// route, query, key and body decoder sees them. Nothing may crash; every answer's length is its
// body's, HEAD's body stays empty, and an answer refusing the key (wrong, or too many wrong ones)
// has queued no action and drawn nothing.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/remote/routes.hpp"
#include "engine/shared.hpp"
#include "json_round_trip.hpp"
#include "zelvan/http/growing_string_body.hpp"
#include "zelvan/http/request_rules.hpp"
#include "zelvan/studio/engine.hpp"

namespace {

using namespace zelvan::studio;
using namespace zelvan::studio::remote;
using zelvan::fuzz::property_failed;

constexpr std::uint32_t max_header_bytes = 8 * 1024;  // as the server reads

// One engine without its mixer thread and the slots for the whole run, with a picture for every
// snapshot route.
const Remote& shared_remote() {
  static const Remote remote = [] {
    auto engine = std::make_shared<Engine>(VideoSettings{1280, 720, 30},
                                           EngineServices{.media = {}, .clock = {}, .mixer_thread = false});
    const auto frame = std::make_shared<zelvan::picture::Frame>(*zelvan::picture::Frame::solid(16, 9, 0xFF1E140A));
    {
      const auto monitors = shared_of(*engine)->monitors.lock();
      monitors->program = frame;
      monitors->thumbs[1] = frame;
    }
    return Remote{std::move(engine), std::make_shared<Channel<Action>>(), std::make_shared<SharedText>(R"({"inputs":[]})"),
                  std::make_shared<SharedText>(), {}, "studio"};
  }();
  return remote;
}

using Parser = http::request_parser<zelvan::http::GrowingStringBody>;

// Gives `bytes` to `parser` until it stops taking them: at the end of the header (unless eager),
// at the end of the request, on an error, or when it needs more than there is.
void feed(Parser& parser, std::string_view& bytes, boost::system::error_code& ec) {
  while (!bytes.empty() && !parser.is_done()) {
    const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
    bytes.remove_prefix(used);
    if (ec || used == 0 || (!parser.eager() && parser.is_header_done())) return;
  }
}

// The request the server would route, or none when it refuses it (or waits for more) instead.
std::optional<Request> read_request(std::string_view bytes) {
  Parser parser;
  parser.header_limit(max_header_bytes);
  parser.body_limit(max_body_bytes);
  boost::system::error_code ec;
  feed(parser, bytes, ec);
  if (ec || !parser.is_header_done()) return std::nullopt;
  if (zelvan::http::check_header(parser.get())) return std::nullopt;
  if (!parser.is_done()) {
    if (!takes_body(parser.get())) return std::nullopt;
    parser.eager(true);
    feed(parser, bytes, ec);
    if (ec == http::error::need_more) ec = {};
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    if (ec || !parser.is_done()) return std::nullopt;
  }
  auto read = parser.release();
  return Request(std::move(read.base()), std::move(read.body()));
}

// The answer as the server sends it: its header and its body.
std::pair<Response, std::string> sent(const Request& request, Routed routed) {
  if (const auto* file = std::get_if<FileRead>(&routed))
    routed = file_answer(request, *file, std::make_shared<const std::string>("#EXTM3U\n"));
  if (auto* shared = std::get_if<SharedAnswer>(&routed)) {
    finish(*shared, request);
    return {std::move(shared->head), shared->body ? *shared->body : std::string()};
  }
  Response response = std::move(std::get<Response>(routed));
  finish(response, request);
  std::string body = std::move(response.body());
  return {std::move(response), std::move(body)};
}

void answer_and_check(const Request& request, const Remote& remote) {
  const std::size_t strokes_before = remote.engine->strokes().size();
  const auto [response, body] = sent(request, route(request, remote, boost::asio::ip::make_address_v4("127.0.0.1")));
  const auto queued = remote.actions->drain();
  const bool drew = remote.engine->strokes().size() != strokes_before;
  const bool key_refused =
      response.result() == http::status::unauthorized || response.result() == http::status::too_many_requests;
  if (key_refused && (!queued.empty() || drew)) property_failed();
  if (request.method() == http::verb::head && (!body.empty() || !queued.empty())) property_failed();
  if (request.method() != http::verb::head && response[http::field::content_length] != std::to_string(body.size()))
    property_failed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto request = read_request(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!request) return 0;
  const Remote& remote = shared_remote();
  remote.engine->clear_drawing();
  for (const char* password : {"", "pw"}) {
    remote.password->set(password);
    answer_and_check(*request, remote);
  }
  return 0;
}
