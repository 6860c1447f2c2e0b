#pragma once
// The title on air, shared between the interface thread and the on-air server, and the server
// that publishes it as one JSON document on the loopback interface for the studio's
// live-template input.
//
// Threads: `Live` is made once with std::make_shared and shared by the interface thread and the
// server's worker thread. Every field is guarded by `mutex`. Only the interface thread writes the
// document, so it may read it without the lock; it locks it only to put a change in. The server
// locks it only to take the written body, or to copy the document out and put its body back.
// Nobody holds it while comparing, serialising, doing network work or taking another lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "zelvan/base/result.hpp"
#include "zelvan/media/on_air_document.hpp"

namespace zelvan::titles {

// The document on air (guarded by mutex): the template and the values are updated only while on
// air, so after a take-out they keep what was last shown; a take on air sets shown_at_ms and
// clears hidden_at_ms.
struct Live : media::OnAirDocument {
  Live(media::Template tmpl, media::FieldValues values) {
    this->tmpl = std::move(tmpl);
    this->values = std::move(values);
  }

  std::mutex mutex;
  // Counts the changes of the document; every write to it adds one.
  std::uint64_t generation = 0;  // guarded by mutex
  // The document as last written, and the generation it was written from.
  std::shared_ptr<const Result<std::string>> body;  // guarded by mutex
  std::uint64_t body_generation = 0;                // guarded by mutex
};

// The two writes the interface thread makes, each under the lock:
// A take on air sets shown_at_ms to `now_ms` and clears hidden_at_ms; a take off air sets
// hidden_at_ms to `now_ms` and keeps shown_at_ms.
void stamp_take(Live& live, bool on_air, std::int64_t now_ms);
// After every message other than Tick: `visible` follows `on_air`; the template and the values
// are copied only while on air, and only those that changed.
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
