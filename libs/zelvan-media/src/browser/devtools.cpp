#include "browser/devtools.hpp"

#include <fmt/format.h>

#include "zelvan/base/base64.hpp"
#include "zelvan/media/picture_file.hpp"

namespace zelvan::media::browser {

std::string command_text(std::uint64_t id, std::string_view method, const nlohmann::json& params) {
  // nlohmann's objects keep their members sorted by key, and dump() without indent is compact.
  return nlohmann::json{{"id", id}, {"method", method}, {"params", params}}.dump();
}

std::vector<Command> setup_commands(const std::string& url, bool transparent, std::uint32_t width,
                                    std::uint32_t height) {
  std::vector<Command> commands;
  commands.push_back({"Page.enable", nlohmann::json::object()});
  commands.push_back({"Emulation.setDeviceMetricsOverride",
                      {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}}});
  if (transparent)
    commands.push_back({"Emulation.setDefaultBackgroundColorOverride", {{"color", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}}}});
  commands.push_back({"Page.navigate", {{"url", url}}});
  commands.push_back({"Page.startScreencast",
                      {{"format", transparent ? "png" : "jpeg"},
                       {"quality", 85},
                       {"maxWidth", width},
                       {"maxHeight", height},
                       {"everyNthFrame", 1}}});
  return commands;
}

std::optional<std::string> page_target(std::string_view body, std::uint16_t port) {
  const auto list = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) return std::nullopt;
  for (const auto& target : list) {
    if (!target.is_object()) continue;
    const auto type = target.find("type");
    if (type == target.end() || *type != "page") continue;
    const auto address = target.find("webSocketDebuggerUrl");
    if (address == target.end() || !address->is_string()) return std::nullopt;
    const auto& text = address->get_ref<const std::string&>();
    if (!text.starts_with(fmt::format("ws://127.0.0.1:{}/", port))) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

std::optional<ScreencastFrame> screencast_frame(std::string_view message) {
  const auto event = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!event.is_object()) return std::nullopt;
  const auto method = event.find("method");
  if (method == event.end() || *method != "Page.screencastFrame") return std::nullopt;
  ScreencastFrame frame;
  const auto params = event.find("params");
  if (params == event.end() || !params->is_object()) return frame;
  if (const auto id = params->find("sessionId"); id != params->end()) frame.session_id = *id;
  if (const auto data = params->find("data"); data != params->end() && data->is_string())
    frame.data = data->get<std::string>();
  return frame;
}

std::optional<Frame> frame_from_image(std::string_view base64, std::uint32_t width, std::uint32_t height) {
  const auto bytes = decode_base64(base64);
  if (!bytes) return std::nullopt;
  const auto image = decode_picture(*bytes);
  if (!image) return std::nullopt;
  auto frame = Frame::blank(width, height);
  if (!frame) return std::nullopt;
  frame->draw(*image, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
  return std::move(frame).value();
}

}  // namespace zelvan::media::browser
