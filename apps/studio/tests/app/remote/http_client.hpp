#pragma once
// What the remote-control tests send: requests through libcurl, and raw bytes over a socket
// for what curl will not send (malformed requests, no Host, slow headers).
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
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

// A TCP connection to 127.0.0.1:port for bytes written by hand (plain sockets: the tests need
// nothing of an asynchronous library). Throws std::system_error if it cannot connect.
class RawSocket {
 public:
  explicit RawSocket(std::uint16_t port);
  RawSocket(RawSocket&& other) noexcept;
  RawSocket& operator=(RawSocket&&) = delete;
  ~RawSocket();

  // Writes every byte; false once the peer has gone.
  bool send(std::string_view bytes);
  // What arrives until the peer closes or `wait` passes without a byte.
  std::string receive(std::chrono::milliseconds wait);
  // Whether the peer closed the connection (its end is read, or it was reset) within `wait`.
  bool closed_by_peer(std::chrono::milliseconds wait);

 private:
  int fd_ = -1;
};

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
