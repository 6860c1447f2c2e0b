#pragma once
// Debian's Chromium, headless, driven over DevTools from the tests: one browser per test
// binary, made on first use and ended at exit; each test opens a page in a browser context of
// its own. Every wait is bounded and ends on a DevTools answer, an event or a page condition.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace nlohmann {
// How a failed expectation shows a value: its JSON text, through dump_json.
void PrintTo(const json& value, std::ostream* out);
}  // namespace nlohmann

namespace zelvan::media::browser {
class DevToolsConnection;
}

namespace zelvan::studio::remote::testing {

using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr auto devtools_limit = std::chrono::milliseconds(15'000);

// JSON text read and written here, compiled once: Json's parser and serializer are large
// templates that every test body would otherwise compile again.
Json parse_json(const std::string& text);
std::string dump_json(const Json& value);

// Commands with their answers over one connection; every other message is kept as an event.
class DevToolsChannel {
 public:
  DevToolsChannel();
  ~DevToolsChannel();
  bool connect(const std::string& address, std::uint16_t port);
  // The command's result; throws when it fails or no answer comes within the limit.
  Json call(const std::string& method, const Json& params = Json::object());
  // Reads until an event from position `from` on satisfies `wanted` (events already read
  // included); the event, or none when none came within `limit`.
  std::optional<Json> wait_event(const std::function<bool(const Json&)>& wanted, std::size_t from = 0,
                                 std::chrono::milliseconds limit = devtools_limit);
  const std::vector<Json>& events() const { return events_; }
  // Takes in whatever has arrived, waiting at most one read slice.
  void pump();

 private:
  bool read_one();

  std::atomic<bool> never_{false};
  std::unique_ptr<media::browser::DevToolsConnection> connection_;
  std::uint64_t counter_ = 0;
  std::vector<Json> events_;
  std::optional<Json> answer_;  // the last answer read while waiting for one
};

// The browser process and its browser-wide channel, defined in devtools_page.cpp: its launch
// stays out of every test file.
class Chromium;

// None when /usr/bin/chromium is missing or does not come up.
Chromium* shared_chromium();

// One tab of its own context. Runtime, Log, Network and Page events are on from the start.
class DevToolsPage {
 public:
  explicit DevToolsPage(Chromium& chromium);
  ~DevToolsPage();
  DevToolsPage(const DevToolsPage&) = delete;
  DevToolsPage& operator=(const DevToolsPage&) = delete;

  Json call(const std::string& method, const Json& params = Json::object()) { return channel_.call(method, params); }
  DevToolsChannel& channel() { return channel_; }
  const DevToolsChannel& channel() const { return channel_; }

  // Goes to `url` and waits for its load event.
  void open(const std::string& url);
  // Goes to `url` without waiting for the load.
  void navigate(const std::string& url);
  // Runs before every document's own scripts from the next navigation on.
  void before_scripts(const std::string& source);
  // The value of an expression (promises awaited); throws when it throws.
  Json evaluate(const std::string& expression);
  // Polls the expression until it is true, at most `limit`.
  bool wait_until(const std::string& expression, std::chrono::milliseconds limit = devtools_limit);
  // The centre of the first element `selector` finds, in CSS pixels of the viewport.
  std::pair<double, double> centre(const std::string& selector);
  void click(const std::string& selector);
  void mouse(const std::string& type, double x, double y);
  // Script exceptions and log entries other than the network's own (a refused resource).
  std::vector<Json> page_errors() const;
  // The viewport as width × height CSS pixels; `mobile` as a phone lays pages out.
  void set_viewport(int width, int height, bool mobile);
  void screenshot(const std::filesystem::path& file);

 private:
  Chromium& chromium_;
  std::string context_;
  std::string target_;
  DevToolsChannel channel_;
};

}  // namespace zelvan::studio::remote::testing
