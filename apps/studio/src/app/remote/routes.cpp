#include "app/remote/routes.hpp"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/string.hpp>
#include <fmt/format.h>

#include "app/remote/api.hpp"
#include "app/remote/jpeg.hpp"
#include "app/remote/livelan_files.hpp"
#include "app/remote/pages.hpp"
#include "app/remote/query.hpp"
#include "engine/shared.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/studio/stroke_json.hpp"

namespace zelvan::studio::remote {
namespace {

constexpr std::string_view plain_text = "text/plain; charset=utf-8";
constexpr float min_stroke_width = 0.002f;
constexpr float max_stroke_width = 0.05f;

std::string_view std_view(boost::beast::string_view text) { return {text.data(), text.size()}; }
boost::beast::string_view beast_view(std::string_view text) { return {text.data(), text.size()}; }

Response answer(http::status status, unsigned version, std::string_view type = {}, std::string body = {}) {
  Response response(status, version);
  if (!type.empty()) response.set(http::field::content_type, beast_view(type));
  response.body() = std::move(body);
  return response;
}

Response text_answer(http::status status, unsigned version, std::string body) {
  return answer(status, version, plain_text, std::move(body));
}

Response unauthorised(unsigned version) { return text_answer(http::status::unauthorized, version, std::string(unauthorised_text)); }

bool same_secret(std::string_view given, std::string_view secret) {
  // Every byte of the longer text is looked at, so the time taken tells nothing of where they differ.
  unsigned difference = given.size() == secret.size() ? 0 : 1;
  const std::size_t n = std::max(given.size(), secret.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    const auto b = static_cast<unsigned char>(i < secret.size() ? secret[i] : 0);
    difference |= static_cast<unsigned>(a ^ b);
  }
  return difference == 0;
}

bool visible_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; });
}

// IP literals, "localhost" and this machine's name (or its ".local" form) may be asked for; a
// name a web page rebound to this machine may not, so no foreign page can drive the studio
// through a visitor's browser.
bool allowed_host(std::string_view host, std::string_view machine_name) {
  if (host.starts_with('[')) {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    boost::system::error_code ec;
    (void)boost::asio::ip::make_address_v6(std::string(host.substr(1, close - 1)), ec);
    return !ec;
  }
  host = host.substr(0, host.rfind(':'));
  boost::system::error_code ec;
  (void)boost::asio::ip::make_address_v4(std::string(host), ec);
  if (!ec) return true;
  const auto same = [](std::string_view a, std::string_view b) { return boost::beast::iequals(beast_view(a), beast_view(b)); };
  if (same(host, "localhost")) return true;
  if (machine_name.empty()) return false;
  return same(host, machine_name) || same(host, std::string(machine_name) + ".local");
}

// Several Host headers are malformed; none is fine (HTTP/1.0 tools send none).
std::optional<http::status> host_refusal(const Request& request, std::string_view machine_name) {
  const auto hosts = request.count(http::field::host);
  if (hosts == 0) return std::nullopt;
  if (hosts > 1) return http::status::bad_request;
  if (!allowed_host(std_view(request[http::field::host]), machine_name)) return http::status::forbidden;
  return std::nullopt;
}

bool json_content(const Request& request) {
  std::string_view type = std_view(request[http::field::content_type]);
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  std::string lower(type);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  if (lower == "application/json") return true;
  return lower.starts_with("application/") && lower.ends_with("+json");
}

std::optional<std::string> key_of(std::string_view query) {
  auto map = form_query(query);
  const auto found = map.find("key");
  if (found == map.end()) return std::nullopt;
  return std::move(found->second);
}

Response page_answer(const Request& request, const Page& page) {
  Response response = answer(http::status::ok, request.version(), "text/html; charset=utf-8", page.html);
  response.set("content-security-policy", page.policy);
  response.set(http::field::cache_control, "no-store");
  return response;
}

Response state_answer(const Request& request, const Remote& remote, bool no_store) {
  Response response = answer(http::status::ok, request.version(), "application/json", remote.state->get());
  if (no_store) response.set(http::field::cache_control, "no-store");
  return response;
}

Response api(const Request& request, const Remote& remote, std::string_view query) {
  const auto decoded = read_api_query(query);
  if (!decoded) return text_answer(http::status::bad_request, request.version(), "invalid query");
  if (!authorised(*remote.password, decoded->key, request)) return unauthorised(request.version());
  if (!decoded->function) return state_answer(request, remote, false);
  const auto action = api_action(*decoded);
  if (!action) return text_answer(http::status::bad_request, request.version(), fmt::format("unknown function {}", *decoded->function));
  if (request.method() != http::verb::head) remote.actions->send(*action);
  return text_answer(http::status::ok, request.version(), "Function completed successfully.");
}

Response picture_answer(const Request& request, const media::SharedFrame& frame, http::status missing) {
  auto bytes = frame ? jpeg(*frame) : std::nullopt;
  if (!bytes) return answer(missing, request.version());
  Response response = answer(http::status::ok, request.version(), "image/jpeg", std::move(*bytes));
  response.set(http::field::cache_control, "no-store");
  return response;
}

Response program_jpg(const Request& request, const Remote& remote, std::string_view query) {
  if (!authorised(*remote.password, key_of(query), request)) return unauthorised(request.version());
  const media::SharedFrame frame = remote.engine->monitors.lock()->program;
  return picture_answer(request, frame, http::status::service_unavailable);
}

// "5", "5.jpg", "5.jpg.jpg" and "+5.jpg" name input 5; anything else names none (0).
std::uint64_t snapshot_id(std::string_view segment) {
  while (segment.ends_with(".jpg")) segment.remove_suffix(4);
  return parse_count(segment).value_or(0);
}

Response input_jpg(const Request& request, const Remote& remote, std::string_view segment, std::string_view query) {
  if (!authorised(*remote.password, key_of(query), request)) return unauthorised(request.version());
  const std::uint64_t id = snapshot_id(segment);
  media::SharedFrame frame;
  {
    const auto monitors = remote.engine->monitors.lock();
    if (const auto found = monitors->thumbs.find(id); found != monitors->thumbs.end()) frame = found->second;
  }
  return picture_answer(request, frame, http::status::not_found);
}

Response draw(const Request& request, const Remote& remote, std::string_view query) {
  if (!json_content(request))
    return text_answer(http::status::unsupported_media_type, request.version(), "expected a body of type application/json");
  auto parsed = read_stroke(request.body());
  if (!parsed.ok()) {
    const bool malformed = parsed.error().kind != json::ErrorKind::Data;
    return text_answer(malformed ? http::status::bad_request : http::status::unprocessable_entity, request.version(),
                       parsed.error().located_text());
  }
  if (!authorised(*remote.password, key_of(query), request)) return unauthorised(request.version());
  Stroke stroke = std::move(parsed).value();
  if (stroke.points.size() > max_stroke_points)
    return text_answer(http::status::payload_too_large, request.version(), fmt::format("a stroke holds at most {} points", max_stroke_points));
  stroke.width = std::clamp(stroke.width, min_stroke_width, max_stroke_width);
  {
    const auto strokes = remote.engine->strokes.lock();
    if (strokes->size() >= max_strokes) strokes->erase(strokes->begin(), strokes->end() - (max_strokes - 1));
    strokes->push_back(std::move(stroke));
  }
  return answer(http::status::no_content, request.version());
}

Response clear(const Request& request, const Remote& remote, std::string_view query) {
  if (!authorised(*remote.password, key_of(query), request)) return unauthorised(request.version());
  remote.engine->strokes.lock()->clear();
  return answer(http::status::no_content, request.version());
}

// The one variable segment after `prefix`, when the path is the prefix and one segment.
std::optional<std::string_view> segment_after(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = path.substr(prefix.size());
  if (rest.empty() || rest.find('/') != std::string_view::npos) return std::nullopt;
  return rest;
}

Response method_not_allowed(const Request& request, std::string_view allow) {
  Response response = answer(http::status::method_not_allowed, request.version());
  response.set(http::field::allow, beast_view(allow));
  return response;
}

}  // namespace

bool authorised(const SharedText& password, const std::optional<std::string>& key, const http::fields& headers) {
  const std::string secret = password.get();
  if (secret.empty()) return true;
  bool passed = key && same_secret(*key, secret);
  if (const auto header = headers.find("x-zelvan-key"); header != headers.end()) {
    const std::string_view value = std_view(header->value());
    if (visible_ascii(value)) passed = same_secret(value, secret) || passed;
  }
  return passed;
}

bool takes_body(const http::request_header<>& request) {
  const std::string_view target = std_view(request.target());
  return request.method() == http::verb::post && target.substr(0, target.find('?')) == "/api/draw";
}

Routed route(const Request& request, const Remote& remote) {
  const unsigned version = request.version();
  if (const auto refused = host_refusal(request, remote.machine_name)) return answer(*refused, version);
  const std::string_view target = std_view(request.target());
  const auto mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  const std::string_view query = mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
  const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
  const bool post = request.method() == http::verb::post;

  // Pages and API routes, in the order they are registered.
  if (path == "/" || path == "/telestrator" || path == "/livelan") {
    if (!get) return method_not_allowed(request, "GET,HEAD");
    return page_answer(request, path == "/" ? controller_page() : path == "/telestrator" ? telestrator_page() : livelan_page());
  }
  if (const auto file = segment_after(path, "/livelan/")) {
    if (!get) return method_not_allowed(request, "GET,HEAD");
    const std::string name = percent_decode(*file, false);
    if (!utf8::valid(name)) return text_answer(http::status::bad_request, version, "invalid path");
    const auto type = livelan_type(name);
    if (!type) return answer(http::status::not_found, version);
    return FileRead{name, *type};
  }
  if (path == "/api" || path == "/api/") return get ? api(request, remote, query) : method_not_allowed(request, "GET,HEAD");
  if (path == "/api/state") {
    if (!get) return method_not_allowed(request, "GET,HEAD");
    if (!authorised(*remote.password, key_of(query), request)) return unauthorised(version);
    return state_answer(request, remote, true);
  }
  if (path == "/api/draw") return post ? draw(request, remote, query) : method_not_allowed(request, "POST");
  if (path == "/api/draw/clear") return post ? clear(request, remote, query) : method_not_allowed(request, "POST");
  if (path == "/snapshot/program.jpg") return get ? program_jpg(request, remote, query) : method_not_allowed(request, "GET,HEAD");
  if (const auto segment = segment_after(path, "/snapshot/input/")) {
    if (!get) return method_not_allowed(request, "GET,HEAD");
    const std::string id = percent_decode(*segment, false);
    if (!utf8::valid(id)) return text_answer(http::status::bad_request, version, "invalid path");
    return input_jpg(request, remote, id, query);
  }
  return answer(http::status::not_found, version);
}

Response file_answer(const Request& request, const FileRead& file, std::optional<std::string> bytes) {
  if (!bytes) return answer(http::status::not_found, request.version());
  Response response = answer(http::status::ok, request.version(), file.type, std::move(*bytes));
  response.set(http::field::cache_control, "no-store");
  return response;
}

Response refusal(http::status status, unsigned version) {
  return text_answer(status, version, std::string(obsolete_reason(status)));
}

void finish(Response& response, const http::request_header<>& request) {
  response.set("x-content-type-options", "nosniff");
  response.prepare_payload();
  if (request.method() == http::verb::head) {
    const auto length = response.body().size();
    response.body().clear();
    response.content_length(length);
  }
}

}  // namespace zelvan::studio::remote
