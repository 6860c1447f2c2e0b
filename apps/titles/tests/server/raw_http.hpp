#pragma once
// A raw HTTP client for the on-air server's tests: sends bytes exactly as given and returns the
// bytes of the answer exactly as they came, so headers and framing can be compared whole.
#include <cstdint>
#include <string>

namespace zelvan::titles::testing {

// Connects to 127.0.0.1:`port`, sends `request` and reads until the server closes the connection
// (or nothing arrives for 10 s). Throws when it cannot connect.
std::string exchange(std::uint16_t port, const std::string& request);

// "GET {target} HTTP/1.1" with Host 127.0.0.1:{port}, "connection: close" and `extra` header lines.
std::string get_request(std::uint16_t port, const std::string& target = "/api/title/current",
                        const std::string& method = "GET", const std::string& extra = "");

// The body after the blank line of an answer; empty when there is none.
std::string body_of(const std::string& answer);

}  // namespace zelvan::titles::testing
