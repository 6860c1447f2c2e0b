#include "server/answer.hpp"

#include <boost/beast/core/string.hpp>
#include <optional>
#include <string>

#include "server/document.hpp"

namespace zelvan::titles {
namespace {

// Header names are written in lower case, as the document's readers are told them.
Response empty_answer(http::status status, unsigned version) {
  Response response(status, version);
  response.set("content-length", "0");
  return response;
}

std::string_view std_view(boost::beast::string_view text) { return {text.data(), text.size()}; }

bool loopback_host(std::string_view host, std::uint16_t port) {
  const auto colon = host.rfind(':');
  if (colon != std::string_view::npos) {
    if (host.substr(colon + 1) != std::to_string(port)) return false;
    host = host.substr(0, colon);
  }
  return host == "127.0.0.1" || boost::beast::iequals(boost::beast::string_view(host.data(), host.size()), "localhost");
}

// The HTTP layer refused a request with no Host, or several, where that is malformed; HTTP/1.0
// clients may leave it out.
std::optional<http::status> host_refusal(const http::request_header<>& request, std::uint16_t port) {
  const auto host = request.find(http::field::host);
  if (host == request.end() || loopback_host(std_view(host->value()), port)) return std::nullopt;
  return http::status::forbidden;
}

Response document_answer(const http::request_header<>& request, Live& live) {
  auto document = on_air_document(live);
  Response response(document ? http::status::ok : http::status::internal_server_error, request.version());
  if (document) {
    response.set("cache-control", "no-store");
    response.set("content-type", "application/json");
    response.body() = std::move(document).value();
  } else {
    response.set("content-type", "text/plain; charset=utf-8");
    response.body() = document.error().to_string();
  }
  response.set("content-length", std::to_string(response.body().size()));
  if (request.method() == http::verb::head) response.body().clear();
  return response;
}

}  // namespace

Response answer(const http::request_header<>& request, Live& live, std::uint16_t port) {
  if (const auto refused = host_refusal(request, port)) return empty_answer(*refused, request.version());
  const std::string_view target = std_view(request.target());
  if (target.substr(0, target.find('?')) != on_air_path) return empty_answer(http::status::not_found, request.version());
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    Response response = empty_answer(http::status::method_not_allowed, request.version());
    response.set("allow", "GET, HEAD");
    return response;
  }
  return document_answer(request, live);
}

Response refusal(http::status status, unsigned version) { return empty_answer(status, version); }

}  // namespace zelvan::titles
