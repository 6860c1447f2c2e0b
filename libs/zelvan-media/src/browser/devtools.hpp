#pragma once
// The DevTools texts a web-page input exchanges with the browser.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "browser/devtools_frame.hpp"
#include "browser/devtools_protocol.hpp"
#include "browser/discovery.hpp"

namespace zelvan::media::browser {

// One command as compact JSON with the keys in ascending order:
// {"id":1,"method":"Page.enable","params":{}}.
std::string command_text(std::uint64_t id, std::string_view method, const nlohmann::json& params);

// The set-up commands' methods and parameters, in the order they are sent.
struct Command {
  std::string method;
  nlohmann::json params;
};
std::vector<Command> setup_commands(const std::string& url, bool transparent, std::uint32_t width,
                                    std::uint32_t height);
// The page's own background made transparent.
Command clear_background_command();

// `text` read as JSON: a discarded value when it is not JSON. In a file of its own, as the JSON
// library's parser alone takes seconds to compile.
nlohmann::json parse_json(std::string_view text);
// `value` as compact JSON; a file of its own too, for the JSON library's writer.
std::string dump_json(const nlohmann::json& value);

// A "Page.screencastFrame" event: its session id (null when absent) and its image data (none
// when missing or not text). Any other message: none.
struct ScreencastFrame {
  nlohmann::json session_id;
  std::optional<std::string> data;
};
std::optional<ScreencastFrame> screencast_frame(std::string_view message);

// The reply to command `id`; none for any other message.
std::optional<NavigationReply> navigation_reply(std::string_view message, std::uint64_t id);

}  // namespace zelvan::media::browser
