/*
 * Answers HTTP requests on a loopback port from one background thread, so a test can script what
 * an input polls. The thread accepts a connection, reads the request head, copies the current
 * reply under the mutex, waits out its delay, sends it and counts the connection as served. Tests
 * change the reply from their own thread under the same mutex, and the destructor uses it with the
 * condition variable to end a delay early. The free functions at the end poll a condition until a
 * deadline, which is how tests wait for work done on other threads.
 */
#include "titles_input/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace zelvan::media::titles_testing {
namespace {

std::string status_line(int status) {
  return "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") + "\r\n";
}

// False on a timeout and on a poll error alike. A hang-up counts as readable, and the recv that
// follows then reports it.
bool readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeout_ms) > 0;
}

}  // namespace

// The port is left at 0, so the system picks a free one and getsockname tells which. The thread
// starts last, once the listener and port are set.
LoopbackServer::LoopbackServer(Reply reply) : reply_(std::move(reply)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on the loopback address");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Cuts short a reply delay that answer() may be waiting out, so that join does not have to sit
  // through it.
  wake_.notify_all();
  thread_.join();
  ::close(listener_);
}

std::string LoopbackServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/current"; }

// Applies to requests whose reply has not been copied yet; one already copied goes out as it was.
void LoopbackServer::set_reply(Reply reply) {
  const std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
}

void LoopbackServer::serve() {
  for (;;) {
    {
      // The lock ends with this block, because answer() takes the same mutex.
      const std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    // The short timeout makes an idle thread look at stopping_ about every 20 ms.
    if (!readable(listener_, 20)) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    answer(client);
    ::close(client);
    ++served_;
  }
}

// The method and path are not looked at: any request that ends its head with a blank line gets the
// reply.
void LoopbackServer::answer(int client) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!readable(client, 5000)) return;
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  Reply reply;
  {
    std::unique_lock lock(mutex_);
    reply = reply_;
    // The wait releases the mutex, so set_reply is not held up by a slow reply. With a delay of 0
    // it returns at once.
    if (wake_.wait_for(lock, reply.delay, [this] { return stopping_; })) return;
  }
  std::string text = status_line(reply.status) + "Content-Type: " + reply.content_type + "\r\nContent-Length: " +
                     std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
  std::size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a closed connection into an error return; otherwise SIGPIPE could end the
    // test process. A send may take only part of the text, hence the loop.
    const ssize_t wrote = ::send(client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return;  // the client gave up (too long, too slow)
    sent += static_cast<std::size_t>(wrote);
  }
}

bool await_served(const LoopbackServer& server, std::uint64_t count) {
  const std::uint64_t target = server.served() + count;
  return eventually([&] { return server.served() >= target; });
}

bool transparent(const picture::SharedFrame& frame) {
  return frame && std::all_of(frame->data.begin(), frame->data.end(), [](std::uint8_t b) { return b == 0; });
}

// The condition is tested before the clock, so it gets at least one look even with a zero timeout,
// and one more after the last sleep.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zelvan::media::titles_testing
