#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "zelvan/media/devtools_connection.hpp"

namespace zelvan::media::browser {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A port on 127.0.0.1 whose backlog completes TCP connections that nobody answers; or, when not
// listening, a port that refuses them.
class SilentPort {
 public:
  explicit SilentPort(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (listening) ::listen(fd_, 4);
  }
  ~SilentPort() { ::close(fd_); }
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

TEST(DevToolsConnectionTest, AnUnansweredConnectionEndsAtTheLimitOrTheStop) {
  struct Case {
    bool listening;
    std::chrono::milliseconds stop_after;  // a stop later than the limit stands for none
    const char* error;                     // empty: ends without an error
    std::chrono::milliseconds least, most;
  };
  const Case cases[] = {
      {true, 15s, "The socket was closed due to a timeout", 5s, 10s},
      {true, 200ms, "", 200ms, 2s},
      {false, 15s, "Connection refused", 0ms, 2s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const SilentPort port(c.listening);
    std::atomic<bool> stop{false};
    DevToolsConnection connection(stop, 1 << 20);
    // The stop also bounds the test when the limit does not end the wait.
    std::thread stopper([&] {
      const auto until = Clock::now() + c.stop_after;
      while (Clock::now() < until && !stop.load()) std::this_thread::sleep_for(10ms);
      stop.store(true);
    });
    const auto started = Clock::now();
    const Status result =
        connection.connect("ws://127.0.0.1:" + std::to_string(port.port()) + "/devtools/page/A", port.port());
    const auto took = Clock::now() - started;
    stop.store(true);
    stopper.join();
    EXPECT_EQ(result ? std::string() : result.error().message(), c.error);
    EXPECT_GE(took, c.least);
    EXPECT_LT(took, c.most);
  }
}

}  // namespace
}  // namespace zelvan::media::browser
