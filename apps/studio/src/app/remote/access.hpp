#pragma once
// Who may ask the remote-control server: the Host a request names, and the key it gives within
// its client's budget of wrong keys. Apart from the route table, whose every route asks.
#include <boost/asio/ip/address.hpp>
#include <optional>
#include <string_view>

#include "app/remote/routes.hpp"

namespace zelvan::studio::remote {

// 403 for a request whose Host is not an IP literal, "localhost" or this machine's name (or its
// ".local" form): a name a web page rebound to this machine, so that no foreign page can drive
// the studio through a visitor's browser. A request without Host passes: the HTTP layer refused
// one with no Host, or several, where that is malformed; HTTP/1.0 tools send none.
std::optional<http::status> host_refusal(const Request& request, std::string_view machine_name);

// Whether the client may be asked for the key now: else the refusal, 429 while it gave too many
// wrong keys and 401 for a wrong key, which is counted.
std::optional<Response> key_refusal(const Request& request, const Remote& remote, std::string_view query,
                                    const boost::asio::ip::address& client);

}  // namespace zelvan::studio::remote
