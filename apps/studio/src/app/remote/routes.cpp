#include "app/remote/routes.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>

#include "app/remote/access.hpp"
#include "app/remote/api.hpp"
#include "app/remote/engine_routes.hpp"
#include "app/remote/hls_player.hpp"
#include "app/remote/livelan_files.hpp"
#include "app/remote/pages.hpp"
#include "app/remote/query.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan::studio::remote {
namespace {

constexpr std::string_view plain_text = "text/plain; charset=utf-8";

bool json_content(const Request& request) {
  std::string_view type = std_view(request[http::field::content_type]);
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  std::string lower(type);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  if (lower == "application/json") return true;
  return lower.starts_with("application/") && lower.ends_with("+json");
}

Response page_answer(const Request& request, const Page& page) {
  Response response = answer(http::status::ok, request.version(), "text/html; charset=utf-8", page.html);
  response.set("content-security-policy", page.policy);
  response.set(http::field::cache_control, "no-store");
  // A page opened with ?key= must not hand the key on to wherever it links or loads from.
  response.set("referrer-policy", "no-referrer");
  return response;
}

// --- The table ---

enum class Method { Get, Post };      // Get takes HEAD as well
enum class Match { Exact, Segment };  // Segment: the path, then one more segment
enum class Key { Open, Asked };
enum class Body { None, Json };

// What a route read from the request before the key is asked for.
using Taken = std::variant<std::monostate, ApiQuery, Stroke>;

// What a route's handler is given.
struct Call {
  const Request& request;
  const Remote& remote;
  std::string_view query;
  std::string segment;  // a Segment route's last segment, percent-decoded
  Taken taken;          // what the route's reader took
};

// A reader takes what the route needs from the query or the body, or refuses the request, before
// the key is asked for: a malformed request is told so whatever its key.
using Reader = std::variant<Response, Taken> (*)(const Call&);
using Handler = Routed (*)(Call&);

struct Route {
  Method method;
  std::string_view path;
  Match match;
  Key key;
  Body body;
  Reader reader;  // none: the route reads nothing before the key
  Handler handler;
};

std::variant<Response, Taken> read_command(const Call& call) {
  auto decoded = read_api_query(call.query);
  if (!decoded) return text_answer(http::status::bad_request, call.request.version(), "invalid query");
  return Taken(std::move(*decoded));
}

std::variant<Response, Taken> read_drawn_stroke(const Call& call) {
  auto read = read_drawing(call.request);
  if (auto* refused = std::get_if<Response>(&read)) return std::move(*refused);
  return Taken(std::move(std::get<Stroke>(read)));
}

Routed controller(Call& call) { return page_answer(call.request, controller_page()); }
Routed telestrator(Call& call) { return page_answer(call.request, telestrator_page()); }
Routed livelan(Call& call) { return page_answer(call.request, livelan_page()); }

Routed player(Call& call) {
  Response head = answer(http::status::ok, call.request.version(), "text/javascript; charset=utf-8");
  head.set(http::field::cache_control, "no-cache");
  return SharedAnswer{std::move(head), hls_player()};
}

Routed livelan_file(Call& call) {
  const auto type = livelan_type(call.segment);
  if (!type) return answer(http::status::not_found, call.request.version());
  return FileRead{std::move(call.segment), *type};
}

Response state_answer(const Call& call, bool no_store) {
  Response response =
      answer(http::status::ok, call.request.version(), "application/json", call.remote.state->get());
  if (no_store) response.set(http::field::cache_control, "no-store");
  return response;
}

Routed state(Call& call) { return state_answer(call, true); }
Routed draw(Call& call) { return draw_stroke(call.request, *call.remote.engine, std::move(std::get<Stroke>(call.taken))); }
Routed clear(Call& call) { return clear_drawing(call.request, *call.remote.engine); }
Routed program_jpg(Call& call) { return program_snapshot(call.request, *call.remote.engine); }
Routed input_jpg(Call& call) { return input_snapshot(call.request, *call.remote.engine, call.segment); }

Routed command(Call& call) {
  const auto& query = std::get<ApiQuery>(call.taken);
  if (!query.function) return state_answer(call, false);
  const auto action = api_action(query);
  if (!action)
    return text_answer(http::status::bad_request, call.request.version(),
                       fmt::format("unknown function {}", *query.function));
  if (call.request.method() != http::verb::head) call.remote.actions->send(*action);
  return text_answer(http::status::ok, call.request.version(), "Function completed successfully.");
}

// Method, path, how the path matches, key, body, reader, handler; in the order they are matched.
constexpr std::array<Route, 12> routes{{
    {Method::Get, "/", Match::Exact, Key::Open, Body::None, nullptr, controller},
    {Method::Get, "/telestrator", Match::Exact, Key::Open, Body::None, nullptr, telestrator},
    {Method::Get, "/livelan", Match::Exact, Key::Open, Body::None, nullptr, livelan},
    {Method::Get, hls_player_path, Match::Exact, Key::Open, Body::None, nullptr, player},
    {Method::Get, "/livelan/", Match::Segment, Key::Open, Body::None, nullptr, livelan_file},
    {Method::Get, "/api", Match::Exact, Key::Asked, Body::None, read_command, command},
    {Method::Get, "/api/", Match::Exact, Key::Asked, Body::None, read_command, command},
    {Method::Get, "/api/state", Match::Exact, Key::Asked, Body::None, nullptr, state},
    {Method::Post, "/api/draw", Match::Exact, Key::Asked, Body::Json, read_drawn_stroke, draw},
    {Method::Post, "/api/draw/clear", Match::Exact, Key::Asked, Body::None, nullptr, clear},
    {Method::Get, "/snapshot/program.jpg", Match::Exact, Key::Asked, Body::None, nullptr, program_jpg},
    {Method::Get, "/snapshot/input/", Match::Segment, Key::Asked, Body::None, nullptr, input_jpg},
}};

// The request target's path and query, split at the first "?".
std::pair<std::string_view, std::string_view> split_target(std::string_view target) {
  const auto mark = target.find('?');
  if (mark == std::string_view::npos) return {target, {}};
  return {target.substr(0, mark), target.substr(mark + 1)};
}

// The route for the path; for a Segment route, its segment too.
std::optional<std::pair<const Route*, std::string_view>> find_route(std::string_view path) {
  for (const Route& route : routes) {
    if (route.match == Match::Exact) {
      if (path == route.path) return std::pair{&route, std::string_view{}};
    } else if (path.starts_with(route.path)) {
      const std::string_view rest = path.substr(route.path.size());
      if (!rest.empty() && rest.find('/') == std::string_view::npos) return std::pair{&route, rest};
    }
  }
  return std::nullopt;
}

bool takes_method(Method method, http::verb verb) {
  if (method == Method::Post) return verb == http::verb::post;
  return verb == http::verb::get || verb == http::verb::head;
}

Response method_not_allowed(const Request& request, Method method) {
  Response response = answer(http::status::method_not_allowed, request.version());
  response.set(http::field::allow, method == Method::Get ? "GET,HEAD" : "POST");
  return response;
}

}  // namespace

Response answer(http::status status, unsigned version, std::string_view type, std::string body) {
  Response response(status, version);
  if (!type.empty()) response.set(http::field::content_type, beast_view(type));
  response.body() = std::move(body);
  return response;
}

Response text_answer(http::status status, unsigned version, std::string body) {
  return answer(status, version, plain_text, std::move(body));
}

bool takes_body(const http::request_header<>& request) {
  const auto found = find_route(split_target(std_view(request.target())).first);
  return found && found->first->body != Body::None && takes_method(found->first->method, request.method());
}

Routed route(const Request& request, const Remote& remote, const boost::asio::ip::address& client) {
  const unsigned version = request.version();
  if (const auto refused = host_refusal(request, remote.machine_name)) return answer(*refused, version);
  const auto [path, query] = split_target(std_view(request.target()));
  const auto found = find_route(path);
  if (!found) return answer(http::status::not_found, version);
  const Route& route = *found->first;
  if (!takes_method(route.method, request.method())) return method_not_allowed(request, route.method);

  // Every route takes the same steps: what cannot be read is refused before the key is asked for.
  Call call{request, remote, query, {}, {}};
  if (route.match == Match::Segment) {
    call.segment = percent_decode(found->second, false);
    if (!utf8::valid(call.segment)) return text_answer(http::status::bad_request, version, "invalid path");
  }
  if (route.body == Body::Json && !json_content(request))
    return text_answer(http::status::unsupported_media_type, version,
                       "expected a body of type application/json");
  if (route.reader) {
    auto read = route.reader(call);
    if (auto* refused = std::get_if<Response>(&read)) return std::move(*refused);
    call.taken = std::move(std::get<Taken>(read));
  }
  if (route.key == Key::Asked) {
    if (auto refused = key_refusal(request, remote, query, client)) return std::move(*refused);
  }
  return route.handler(call);
}

Routed file_answer(const Request& request, const FileRead& file, std::shared_ptr<const std::string> bytes) {
  if (!bytes) return answer(http::status::not_found, request.version());
  Response head = answer(http::status::ok, request.version(), file.type);
  head.set(http::field::cache_control, "no-store");
  return SharedAnswer{std::move(head), std::move(bytes)};
}

Response refusal(http::status status, unsigned version) {
  return text_answer(status, version, std::string(obsolete_reason(status)));
}

void finish(SharedAnswer& answer, const http::request_header<>& request) {
  answer.head.set("x-content-type-options", "nosniff");
  answer.head.content_length(answer.body ? answer.body->size() : 0);
  if (request.method() == http::verb::head) answer.body.reset();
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
