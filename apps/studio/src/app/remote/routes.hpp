#pragma once
// The remote-control server's route table: what it answers a request whose header and body
// were read. No sockets here, so every status, header and body can be checked directly.
//
// Threads: `route` runs on the server's worker threads, several at once; it reaches the
// studio's slots through their own mutexes and the engine through its thread-safe calls, one
// at a time, each a copy or a small change.
#include <boost/asio/ip/address.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/remote/remote.hpp"
#include "zelvan/beast/http_fields.hpp"
#include "zelvan/studio/actions.hpp"

namespace zelvan::studio::remote {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Beast's string views as the standard's, and back.
inline std::string_view std_view(boost::beast::string_view text) { return {text.data(), text.size()}; }
inline boost::beast::string_view beast_view(std::string_view text) { return {text.data(), text.size()}; }

inline constexpr std::size_t max_body_bytes = 2 * 1024 * 1024;
inline constexpr std::size_t max_stroke_points = 4096;
inline constexpr std::string_view unauthorised_text = "password required: add ?key=…";

// An answer of that status, with a body of that type when one is given.
Response answer(http::status status, unsigned version, std::string_view type = {}, std::string body = {});
// A plain-text answer.
Response text_answer(http::status status, unsigned version, std::string body);

// Whether a request with this key parameter and these headers may proceed: no password set,
// the key parameter equal to it, or an "x-zelvan-key" header of visible ASCII and tabs equal
// to it. Comparisons take the same time wherever the texts differ.
bool authorised(const SharedText& password, const std::optional<std::string>& key, const http::fields& headers);

// Whether the request's route and method take a body (the drawing route); any other body is
// refused with 413.
bool takes_body(const http::request_header<>& request);

// A LAN-live file that must be read off the network threads; `file_answer` then answers.
struct FileRead {
  std::string name;
  std::string_view type;
};
// An answer whose body many connections may send at once: its header, which carries the body's
// length, and the one copy of the body (none for HEAD), shared by every connection sending it.
struct SharedAnswer {
  Response head;
  std::shared_ptr<const std::string> body;
};
using Routed = std::variant<Response, FileRead, SharedAnswer>;

// The answer to a request from `client`, or the file to read first. HEAD answers as GET without
// body and queues no action. A client that gave too many wrong keys is refused (429) on the
// routes behind the key until it may try again (KeyGuesses).
Routed route(const Request& request, const Remote& remote, const boost::asio::ip::address& client);

// The answer to a LAN-live file request once the file was read (none: it could not be).
Routed file_answer(const Request& request, const FileRead& file, std::shared_ptr<const std::string> bytes);

// The plain-text refusal of a request the HTTP layer could not take (400, 413, 431); the
// connection closes after it.
Response refusal(http::status status, unsigned version);

// Headers every answer carries, then the length; HEAD keeps GET's length without the body.
void finish(Response& response, const http::request_header<>& request);
void finish(SharedAnswer& answer, const http::request_header<>& request);

}  // namespace zelvan::studio::remote
