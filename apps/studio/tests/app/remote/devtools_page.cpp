#include "devtools_page.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "http_client.hpp"
#include "zelvan/base/base64.hpp"
#include "zelvan/media/browser.hpp"
#include "zelvan/media/devtools_connection.hpp"

namespace zelvan::studio::remote::testing {
namespace {

constexpr const char* system_browser = "/usr/bin/chromium";
constexpr std::uint64_t max_message = 64ull << 20;  // a full-page screenshot in Base64
constexpr auto start_limit = std::chrono::seconds(30);
constexpr auto start_poll = std::chrono::milliseconds(100);
constexpr std::uint32_t window_width = 1280;
constexpr std::uint32_t window_height = 800;

using Clock = std::chrono::steady_clock;

// The browser refuses to run as root inside its sandbox.
std::filesystem::path write_wrapper(const std::filesystem::path& folder) {
  const auto wrapper = folder / "chromium";
  std::ofstream(wrapper) << "#!/bin/sh\nexec " << system_browser << (::geteuid() == 0 ? " --no-sandbox" : "")
                         << " --disable-gpu \"$@\"\n";
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  return wrapper;
}

std::string quoted(const std::string& text) { return Json(text).dump(); }

}  // namespace

Json parse_json(const std::string& text) { return Json::parse(text); }
std::string dump_json(const Json& value) { return value.dump(); }

class Chromium {
 public:
  Chromium(media::BrowserSource process, std::uint16_t port, std::filesystem::path wrapper);
  ~Chromium();
  // Whether the browser came up and its channel is connected.
  bool open();

  std::uint16_t port() const { return port_; }
  DevToolsChannel& browser() { return browser_; }

 private:

  media::BrowserSource process_;
  std::uint16_t port_;
  std::filesystem::path wrapper_;
  DevToolsChannel browser_;
};

DevToolsChannel::DevToolsChannel()
    : connection_(std::make_unique<media::browser::DevToolsConnection>(never_, max_message)) {}
DevToolsChannel::~DevToolsChannel() { connection_->close(); }

bool DevToolsChannel::connect(const std::string& address, std::uint16_t port) {
  return static_cast<bool>(connection_->connect(address, port));
}

bool DevToolsChannel::read_one() {
  std::string message;
  if (auto failure = connection_->read(message)) throw std::runtime_error("DevTools connection: " + *failure);
  if (message.empty()) return false;
  Json parsed = parse_json(message);
  if (parsed.contains("id"))
    answer_ = std::move(parsed);
  else
    events_.push_back(std::move(parsed));
  return true;
}

void DevToolsChannel::pump() { read_one(); }

Json DevToolsChannel::call(const std::string& method, const Json& params) {
  const std::uint64_t id = ++counter_;
  if (!connection_->send(Json{{"id", id}, {"method", method}, {"params", params}}.dump()))
    throw std::runtime_error(method + ": not sent");
  const auto deadline = Clock::now() + devtools_limit;
  while (Clock::now() < deadline) {
    read_one();
    if (!answer_ || answer_->value("id", std::uint64_t{0}) != id) continue;
    Json answer = std::move(*answer_);
    answer_.reset();
    if (answer.contains("error")) throw std::runtime_error(method + ": " + answer["error"].dump());
    return answer.value("result", Json::object());
  }
  throw std::runtime_error(method + ": no answer");
}

std::optional<Json> DevToolsChannel::wait_event(const std::function<bool(const Json&)>& wanted, std::size_t from,
                                                std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::size_t seen = from;
  while (true) {
    for (; seen < events_.size(); ++seen)
      if (wanted(events_[seen])) return events_[seen];
    if (Clock::now() >= deadline) return std::nullopt;
    read_one();
  }
}

Chromium* shared_chromium() {
  static const std::unique_ptr<Chromium> made = []() -> std::unique_ptr<Chromium> {
    if (::access(system_browser, X_OK) != 0) return nullptr;
    std::string pattern = (std::filesystem::temp_directory_path() / "remote-chromium-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return nullptr;
    const std::filesystem::path folder = pattern;
    auto port = media::browser::free_port();
    if (!port) return nullptr;
    auto process = media::BrowserSource::launch(write_wrapper(folder).string(), *port, window_width, window_height);
    if (!process) return nullptr;
    auto chromium = std::make_unique<Chromium>(std::move(*process), *port, folder);
    if (!chromium->open()) return nullptr;
    return chromium;
  }();
  return made.get();
}

Chromium::Chromium(media::BrowserSource process, std::uint16_t port, std::filesystem::path wrapper)
    : process_(std::move(process)), port_(port), wrapper_(std::move(wrapper)) {}

Chromium::~Chromium() {
  std::error_code ignored;
  std::filesystem::remove_all(wrapper_, ignored);
}

bool Chromium::open() {
  const auto deadline = Clock::now() + start_limit;
  while (Clock::now() < deadline && !process_.exited()) {
    const Reply version = fetch(port_, {"GET", "/json/version"});
    if (version.status == 200) {
      const Json about = Json::parse(version.body, nullptr, false);
      const std::string address = about.is_object() ? about.value("webSocketDebuggerUrl", "") : "";
      return address.starts_with("ws://127.0.0.1:" + std::to_string(port_) + "/") && browser_.connect(address, port_);
    }
    std::this_thread::sleep_for(start_poll);
  }
  return false;
}

DevToolsPage::DevToolsPage(Chromium& chromium) : chromium_(chromium) {
  context_ = chromium_.browser().call("Target.createBrowserContext").at("browserContextId");
  target_ = chromium_.browser()
                .call("Target.createTarget", {{"url", "about:blank"}, {"browserContextId", context_}})
                .at("targetId");
  const std::string address = "ws://127.0.0.1:" + std::to_string(chromium_.port()) + "/devtools/page/" + target_;
  if (!channel_.connect(address, chromium_.port())) throw std::runtime_error("no connection to the page");
  for (const char* domain : {"Runtime.enable", "Log.enable", "Network.enable", "Page.enable"}) call(domain);
}

DevToolsPage::~DevToolsPage() {
  try {
    chromium_.browser().call("Target.closeTarget", {{"targetId", target_}});
    chromium_.browser().call("Target.disposeBrowserContext", {{"browserContextId", context_}});
  } catch (const std::exception&) {
    // The browser went away: nothing left to close.
  }
}

void DevToolsPage::navigate(const std::string& url) { call("Page.navigate", {{"url", url}}); }

void DevToolsPage::open(const std::string& url) {
  const std::size_t before = channel_.events().size();
  navigate(url);
  const auto loaded =
      channel_.wait_event([](const Json& event) { return event.value("method", "") == "Page.loadEventFired"; }, before);
  if (!loaded) throw std::runtime_error(url + ": not loaded");
}

void DevToolsPage::before_scripts(const std::string& source) {
  call("Page.addScriptToEvaluateOnNewDocument", {{"source", source}});
}

Json DevToolsPage::evaluate(const std::string& expression) {
  const Json result = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  if (result.contains("exceptionDetails")) throw std::runtime_error(expression + ": " + result["exceptionDetails"].dump());
  return result.at("result").value("value", Json());
}

bool DevToolsPage::wait_until(const std::string& expression, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (true) {
    if (evaluate(expression) == Json(true)) return true;
    if (Clock::now() >= deadline) return false;
    channel_.pump();
  }
}

std::pair<double, double> DevToolsPage::centre(const std::string& selector) {
  const Json at = evaluate("(() => { const e = document.querySelector(" + quoted(selector) +
                           "); e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()");
  return {at.at(0).get<double>(), at.at(1).get<double>()};
}

void DevToolsPage::mouse(const std::string& type, double x, double y) {
  call("Input.dispatchMouseEvent", {{"type", type},
                                    {"x", x},
                                    {"y", y},
                                    {"button", "left"},
                                    {"buttons", type == "mouseReleased" ? 0 : 1},
                                    {"clickCount", 1}});
}

void DevToolsPage::click(const std::string& selector) {
  const auto [x, y] = centre(selector);
  mouse("mousePressed", x, y);
  mouse("mouseReleased", x, y);
}

std::vector<Json> DevToolsPage::page_errors() const {
  std::vector<Json> errors;
  for (const Json& event : channel_.events()) {
    const std::string method = event.value("method", "");
    const Json params = event.value("params", Json::object());
    if (method == "Runtime.exceptionThrown" ||
        (method == "Log.entryAdded" && params.at("entry").value("source", "") == "javascript") ||
        (method == "Runtime.consoleAPICalled" && params.value("type", "") == "error"))
      errors.push_back(event);
  }
  return errors;
}

void DevToolsPage::set_viewport(int width, int height, bool mobile) {
  call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}});
  call("Emulation.setTouchEmulationEnabled", {{"enabled", mobile}, {"maxTouchPoints", 1}});
}

void DevToolsPage::screenshot(const std::filesystem::path& file) {
  const Json shot = call("Page.captureScreenshot", {{"format", "png"}});
  const auto bytes = decode_base64(shot.at("data").get<std::string>());
  if (!bytes) throw std::runtime_error("screenshot: not Base64");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << *bytes;
}

}  // namespace zelvan::studio::remote::testing

namespace nlohmann {
void PrintTo(const json& value, std::ostream* out) { *out << zelvan::studio::remote::testing::dump_json(value); }
}  // namespace nlohmann
