#pragma once
// One DevTools WebSocket connection to a browser on 127.0.0.1: text messages out and in.
//
// Threads: one thread at a time. Every operation runs the connection's own I/O on the calling
// thread in slices of at most `read_slice`, so a stop is seen while it waits.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"

namespace zelvan::media::browser {

class DevToolsConnection {
 public:
  static constexpr auto read_slice = std::chrono::milliseconds(300);

  // `stop` must outlive the connection; messages over `max_message` bytes end it.
  DevToolsConnection(const std::atomic<bool>& stop, std::uint64_t max_message);
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  // Opens the WebSocket at `address` ("ws://127.0.0.1:{port}/..."). A stop while it waits
  // ends it without an error.
  Status connect(const std::string& address, std::uint16_t port);
  // Sends one text message. A stop while it waits ends it without an error.
  Status send(std::string_view text);
  // Waits up to one slice for the next message. Ends with an error text when the read failed;
  // `message` holds a text message, or stays empty.
  std::optional<std::string> read(std::string& message);
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan::media::browser
