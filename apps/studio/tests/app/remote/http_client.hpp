#pragma once
// What the remote-control tests send: requests through libcurl, and raw bytes over a socket
// for what curl will not send (malformed requests, no Host, slow headers).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelvan::studio::remote::testing {

struct Reply {
  long status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body{};
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string("(none)") : found->second;
  }
};

struct Call {
  std::string method = "GET";
  std::string target = "/";
  std::vector<std::string> headers{};  // "Name: value"
  std::string body{};
};

// One request to 127.0.0.1:port; a transfer failure gives status 0.
Reply fetch(std::uint16_t port, const Call& call);

// Sends `bytes`, then reads until the server closes or `max_wait_ms` passes; the raw answer.
std::string raw_exchange(std::uint16_t port, const std::string& bytes, int max_wait_ms = 2000);

}  // namespace zelvan::studio::remote::testing
