// Writing the commands a web-page input sends; their answers are read in devtools_replies.cpp.
#include "browser/devtools.hpp"

#include "zelvan/base/text.hpp"

namespace zelvan::media::browser {

std::string command_text(std::uint64_t id, std::string_view method, const nlohmann::json& params) {
  // nlohmann's objects keep their members sorted by key, and dump_json is compact.
  return dump_json({{"id", id}, {"method", method}, {"params", params}});
}

std::vector<Command> setup_commands(const std::string& url, bool transparent, std::uint32_t width,
                                    std::uint32_t height) {
  std::vector<Command> commands;
  commands.push_back({"Page.enable", nlohmann::json::object()});
  commands.push_back({"Emulation.setDeviceMetricsOverride",
                      {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}}});
  if (transparent) commands.push_back(clear_background_command());
  commands.push_back({"Page.navigate", {{"url", url}}});
  commands.push_back({"Page.startScreencast",
                      {{"format", transparent ? "png" : "jpeg"},
                       {"quality", 85},
                       {"maxWidth", width},
                       {"maxHeight", height},
                       {"everyNthFrame", 1}}});
  return commands;
}

Command clear_background_command() {
  return {"Emulation.setDefaultBackgroundColorOverride",
          {{"color", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}}}};
}

bool script_address(std::string_view url) {
  // As a browser reads an address: blanks and control characters before it and tabs and line
  // breaks anywhere in it do not count, nor does the case of the scheme.
  constexpr std::string_view script = "javascript:";
  std::string start;
  for (const char c : url) {
    if (start.empty() && static_cast<unsigned char>(c) <= ' ') continue;
    if (c == '\t' || c == '\n' || c == '\r') continue;
    start += c;
    if (start.size() == script.size()) break;
  }
  return ascii_lower(start) == script;
}

}  // namespace zelvan::media::browser
