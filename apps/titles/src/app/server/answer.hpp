#pragma once
// What the on-air server answers a request it has read: the one route, the standard refusals
// around it, and the Host rule. Only a Host naming the loopback address or "localhost" (with our
// port or none) is served, so a web page whose name was rebound to 127.0.0.1 cannot read the
// title through the visitor's browser.
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <string_view>

#include "server/live.hpp"

namespace zelvan::titles {

namespace http = boost::beast::http;
using Response = http::response<http::string_body>;

inline constexpr std::string_view on_air_path = "/api/title/current";

// The answer to a request whose header was read whole, kept the HTTP layer's rules
// (zelvan/http/request_rules.hpp) and carries no body. HEAD gets the headers GET would, without
// the body.
Response answer(const http::request_header<>& request, Live& live, std::uint16_t port);

// The empty answer to a request that could not be taken (400, 413, 431, 501); the connection is
// closed after it.
Response refusal(http::status status, unsigned version);

}  // namespace zelvan::titles
