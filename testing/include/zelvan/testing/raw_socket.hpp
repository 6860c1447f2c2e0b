#pragma once
// A TCP connection to a server the test started on 127.0.0.1, for bytes written by hand (plain
// sockets: a test needs nothing of an asynchronous library), such as malformed or stalled requests.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvan::testing {

class RawSocket {
 public:
  // Connects to 127.0.0.1:port; throws std::system_error if it cannot. `receive_buffer`: the
  // socket's receive buffer in bytes, set before it connects so the window it offers stays that
  // small (0: the system's).
  explicit RawSocket(std::uint16_t port, int receive_buffer = 0);
  RawSocket(RawSocket&& other) noexcept;
  RawSocket& operator=(RawSocket&&) = delete;
  ~RawSocket();

  // Writes every byte; false once the peer has gone.
  bool send(std::string_view bytes);
  // What arrives until the peer closes, or `wait` passes without a byte.
  std::string receive(std::chrono::milliseconds wait);
  // The same, ending once `count` bytes have arrived.
  std::string receive_bytes(std::size_t count, std::chrono::milliseconds wait);
  // Whether the peer closed the connection (its end is read, or it was reset) within `wait`;
  // bytes that come first are read and dropped.
  bool closed_by_peer(std::chrono::milliseconds wait);
  // Whether bytes are waiting to be read within `wait`, without reading them.
  bool readable(std::chrono::milliseconds wait);

 private:
  int fd_ = -1;
};

}  // namespace zelvan::testing
