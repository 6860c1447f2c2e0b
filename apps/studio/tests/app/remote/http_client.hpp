#pragma once
// What the remote-control tests send: requests through libcurl, and raw bytes over a socket
// for what curl will not send (malformed requests, no Host, slow headers).
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/testing/raw_socket.hpp"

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
  std::string from{};  // the local address to send from ("127.0.0.2"); empty: the system's choice
};

// One request to 127.0.0.1:port; a transfer failure gives status 0.
Reply fetch(std::uint16_t port, const Call& call);

using zelvan::testing::RawSocket;

// Sends `bytes`, then reads until the server closes or `max_wait_ms` passes; the raw answer.
std::string raw_exchange(std::uint16_t port, const std::string& bytes, int max_wait_ms = 2000);

// A listening socket on a port the system chose, held while this lives: on the loopback
// address only, or on every address.
class HeldPort {
 public:
  explicit HeldPort(bool every_address);
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  ~HeldPort();
  std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace zelvan::studio::remote::testing
