#include "app/remote/access.hpp"

#include <algorithm>
#include <boost/beast/core/string.hpp>

#include "app/remote/query.hpp"

namespace zelvan::studio::remote {
namespace {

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

std::optional<std::string> key_of(std::string_view query) {
  auto map = form_query(query);
  const auto found = map.find("key");
  if (found == map.end()) return std::nullopt;
  return std::move(found->second);
}

Response too_many_wrong_keys(unsigned version, KeyGuesses::Clock::duration wait) {
  const std::string seconds = std::to_string(whole_seconds(wait));
  Response response =
      text_answer(http::status::too_many_requests, version, "too many wrong keys: try again in " + seconds + " s");
  response.set(http::field::retry_after, seconds);
  return response;
}

}  // namespace

std::optional<http::status> host_refusal(const Request& request, std::string_view machine_name) {
  const auto host = request.find(http::field::host);
  if (host == request.end() || allowed_host(std_view(host->value()), machine_name)) return std::nullopt;
  return http::status::forbidden;
}

std::optional<Response> key_refusal(const Request& request, const Remote& remote, std::string_view query,
                                    const boost::asio::ip::address& client) {
  if (const auto wait = remote.guesses->wait(client)) return too_many_wrong_keys(request.version(), *wait);
  if (!authorised(*remote.password, key_of(query), request)) {
    remote.guesses->failed(client);
    return unauthorised(request.version());
  }
  remote.guesses->passed(client);
  return std::nullopt;
}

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

}  // namespace zelvan::studio::remote
