/*
 * Provides a TCP client for a loopback port that exchanges plain bytes, with no protocol on top.
 * Construction either connects or throws, and the object then owns the descriptor until it is
 * destroyed or moved from. Reading methods poll before each recv, so a silent peer ends the call
 * instead of hanging it. They all draw on one stream: bytes that closed_by_peer discards cannot be
 * received later.
 */
#include "zelvan/testing/raw_socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

namespace zelvan::testing {

RawSocket::RawSocket(std::uint16_t port, int receive_buffer) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
  // Set before connecting, so the window the client offers stays that small.
  if (receive_buffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    // Saved first because close may overwrite errno. The close is needed here since a throwing
    // constructor never runs the destructor.
    const int error = errno;
    ::close(fd_);
    throw std::system_error(error, std::generic_category(), "connect to port " + std::to_string(port));
  }
}

RawSocket::RawSocket(RawSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RawSocket::~RawSocket() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawSocket::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // With MSG_NOSIGNAL a closed peer gives an error and a false return, not a SIGPIPE that would
    // end the process.
    const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string RawSocket::receive_bytes(std::size_t count, std::chrono::milliseconds wait) {
  std::string answer;
  std::array<char, 4096> chunk{};
  while (answer.size() < count) {
    pollfd ready{fd_, POLLIN, 0};
    // The wait starts afresh for each chunk, so the whole call can last longer. Timeout, error and
    // close all return what has arrived so far.
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) break;
    // Never takes more than asked: for a count of 5000, after 4096 bytes it requests at most 904.
    const auto n = ::recv(fd_, chunk.data(), std::min(chunk.size(), count - answer.size()), 0);
    if (n <= 0) break;
    answer.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return answer;
}

std::string RawSocket::receive(std::chrono::milliseconds wait) { return receive_bytes(std::string::npos, wait); }

bool RawSocket::closed_by_peer(std::chrono::milliseconds wait) {
  std::array<char, 4096> chunk{};
  for (;;) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return false;
    // A receive error, such as a reset connection, counts as closed too.
    if (::recv(fd_, chunk.data(), chunk.size(), 0) <= 0) return true;
  }
}

bool RawSocket::readable(std::chrono::milliseconds wait) {
  pollfd ready{fd_, POLLIN, 0};
  // Also true once the peer has closed, as poll reports end of stream as readable.
  return ::poll(&ready, 1, static_cast<int>(wait.count())) > 0;
}

}  // namespace zelvan::testing
