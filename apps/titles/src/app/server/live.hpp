#pragma once
// The title on air, shared between the interface thread and the on-air server, and the server
// that publishes it as one JSON document on the loopback interface for the studio's
// live-template input.
//
// Threads: `Live` is made once with std::make_shared and shared by the interface thread and the
// server's worker thread. Every field is guarded by `mutex`. The interface thread locks it only
// to copy the template, the values, the flag and the stamps in; the server only to copy them
// out. Nobody holds it while serialising, doing network work or taking another lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "zelvan/base/result.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::titles {

struct Live {
  Live(media::Template tmpl, media::FieldValues values) : tmpl(std::move(tmpl)), values(std::move(values)) {}

  std::mutex mutex;
  // Updated only while on air, so after a take-out they keep what was last shown.
  media::Template tmpl;        // guarded by mutex
  media::FieldValues values;   // guarded by mutex
  bool visible = false;        // guarded by mutex
  // Milliseconds since the Unix epoch of the latest take on air and off air; a take on air
  // clears hidden_at_ms.
  std::optional<std::int64_t> shown_at_ms;   // guarded by mutex
  std::optional<std::int64_t> hidden_at_ms;  // guarded by mutex
};

// The two writes the interface thread makes, each under the lock:
// A take on air sets shown_at_ms to `now_ms` and clears hidden_at_ms; a take off air sets
// hidden_at_ms to `now_ms` and keeps shown_at_ms.
void stamp_take(Live& live, bool on_air, std::int64_t now_ms);
// After every message other than Tick: `visible` follows `on_air`; the template and the values
// are copied only while on air.
void publish(Live& live, const media::Template& tmpl, const media::FieldValues& values, bool on_air);

inline constexpr std::uint16_t on_air_port = 8089;

// "http://127.0.0.1:{port}/api/title/current": where the document is read.
std::string on_air_url(std::uint16_t port);

// A running on-air server: one worker thread of its own serves every connection. Destroying it
// stops the thread and closes every connection.
class OnAirServer {
 public:
  ~OnAirServer();
  OnAirServer(const OnAirServer&) = delete;
  OnAirServer& operator=(const OnAirServer&) = delete;

  // The port listened on (the one the OS chose when started with port 0).
  std::uint16_t port() const;

  struct Impl;

 private:
  explicit OnAirServer(std::unique_ptr<Impl> impl);
  friend Result<std::unique_ptr<OnAirServer>> start_on_air_server(std::shared_ptr<Live> live, std::uint16_t port);
  std::unique_ptr<Impl> impl_;
};

// Binds and listens on 127.0.0.1:`port` on the calling thread, so a taken port is known before
// this returns, then serves on the worker thread. The error's text is what the playout panel
// shows as the server error.
Result<std::unique_ptr<OnAirServer>> start_on_air_server(std::shared_ptr<Live> live, std::uint16_t port = on_air_port);

}  // namespace zelvan::titles
