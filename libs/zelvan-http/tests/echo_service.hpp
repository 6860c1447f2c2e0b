#pragma once
// A service for the library's tests on 127.0.0.1: each connection answers every request 200
// with the request's body, keeping the connection alive as the request asks, and refuses what
// the library's rules refuse with the status they give, closing after it.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "zelvan/http/service.hpp"

namespace zelvan::http::testing {

struct EchoLimits {
  std::chrono::steady_clock::duration header = std::chrono::seconds(10);
  std::chrono::steady_clock::duration body = std::chrono::seconds(10);
  std::size_t max_connections = 64;
  std::uint64_t max_body = 64 * 1024;
};

class EchoService {
 public:
  explicit EchoService(EchoLimits limits = {});
  std::uint16_t port() const { return port_; }

 private:
  Service service_;
  std::uint16_t port_ = 0;
};

}  // namespace zelvan::http::testing
