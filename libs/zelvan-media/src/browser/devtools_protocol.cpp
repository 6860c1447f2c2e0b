/*
 * Numbers one session's commands and recognises the browser's messages that matter to it, leaving
 * the JSON to free functions. A single counter serves set-up, background and acknowledgement
 * commands, so their ids never clash. The set-up records its navigation's id, so it has to run
 * before navigation_reply can match anything.
 */
#include "browser/devtools_protocol.hpp"

#include "browser/devtools.hpp"

namespace zelvan::media::browser {

std::vector<std::string> Protocol::setup(const SessionPage& page) {
  std::vector<std::string> texts;
  for (const auto& command : setup_commands(page.url, page.transparent, page.width, page.height)) {
    texts.push_back(command_text(++last_id_, command.method, command.params));
    if (command.method == "Page.navigate") navigation_id_ = last_id_;
  }
  return texts;
}

std::optional<NavigationReply> Protocol::navigation_reply(std::string_view message) const {
  return browser::navigation_reply(message, navigation_id_);
}

std::string Protocol::clear_background() {
  const auto clear = clear_background_command();
  return command_text(++last_id_, clear.method, clear.params);
}

std::optional<Protocol::Picture> Protocol::picture(std::string_view message) {
  auto event = screencast_frame(message);
  if (!event) return std::nullopt;
  // Built even when the event has no image data, so that picture is still acknowledged.
  return Picture{command_text(++last_id_, "Page.screencastFrameAck", {{"sessionId", event->session_id}}),
                 std::move(event->data)};
}

}  // namespace zelvan::media::browser
