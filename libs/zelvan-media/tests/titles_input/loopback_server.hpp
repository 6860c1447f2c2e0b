#pragma once
// A loopback HTTP server for the title-input tests: serves one scripted reply, which the test
// may change at any time, to every GET on 127.0.0.1, one connection at a time; and the waits and
// picture probes those tests share.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "zelvan/picture/frame.hpp"

namespace zelvan::media::titles_testing {

struct Reply {
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};  // before the reply is sent
  std::string content_type = "application/json";
};

class LoopbackServer {
 public:
  explicit LoopbackServer(Reply reply = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url() const;
  void set_reply(Reply reply);
  // Replies finished so far (written whole, or abandoned by the client).
  std::uint64_t served() const { return served_.load(); }

 private:
  void serve();
  void answer(int client);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  Reply reply_;           // guarded by mutex_
  bool stopping_ = false;  // guarded by mutex_
  std::atomic<std::uint64_t> served_{0};
  std::thread thread_;
};

// Waits until the server has answered `count` more requests; whether it did in good time.
bool await_served(const LoopbackServer& server, std::uint64_t count);

// True for a picture whose every byte is 0.
bool transparent(const picture::SharedFrame& frame);

// Waits up to `timeout` for `condition`, looking every few milliseconds; whether it held.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace zelvan::media::titles_testing
