// Reading the browser's answers: the target list, screencast events and command replies; apart
// from the commands' writing and the pictures' decoding, so that each file compiles in a few seconds.
#include <fmt/format.h>

#include "browser/devtools.hpp"

namespace zelvan::media::browser {

std::optional<std::string> page_target(std::string_view body, std::uint16_t port) {
  const auto list = parse_json(body);
  // Text that does not parse comes back as a discarded value, which is no array, and ends here
  // too.
  if (!list.is_array()) return std::nullopt;
  for (const auto& target : list) {
    if (!target.is_object()) continue;
    const auto type = target.find("type");
    // Comparing with a text is simply unequal for a "type" of another kind, so such a target is
    // passed over.
    if (type == target.end() || *type != "page") continue;
    const auto address = target.find("webSocketDebuggerUrl");
    // The first page target decides: one without a usable address ends the search, and later pages
    // are not tried.
    if (address == target.end() || !address->is_string()) return std::nullopt;
    const auto& text = address->get_ref<const std::string&>();
    if (!text.starts_with(fmt::format("ws://127.0.0.1:{}/", port))) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

std::optional<ScreencastFrame> screencast_frame(std::string_view message) {
  const auto event = parse_json(message);
  if (!event.is_object()) return std::nullopt;
  const auto method = event.find("method");
  if (method == event.end() || *method != "Page.screencastFrame") return std::nullopt;
  ScreencastFrame frame;
  const auto params = event.find("params");
  // Still a picture event, only without data, so that the caller acknowledges it.
  if (params == event.end() || !params->is_object()) return frame;
  if (const auto id = params->find("sessionId"); id != params->end()) frame.session_id = *id;
  if (const auto data = params->find("data"); data != params->end() && data->is_string())
    frame.data = data->get<std::string>();
  return frame;
}

std::optional<NavigationReply> navigation_reply(std::string_view message, std::uint64_t id) {
  const auto reply = parse_json(message);
  if (!reply.is_object()) return std::nullopt;
  const auto found = reply.find("id");
  // Events have no id and other commands' replies have a different one. The type is checked before
  // the value is read as a number.
  if (found == reply.end() || !found->is_number_unsigned() || found->get<std::uint64_t>() != id)
    return std::nullopt;
  NavigationReply answer;
  // A refused command carries "error"; a navigation that failed carries "errorText".
  if (const auto error = reply.find("error"); error != reply.end()) {
    // error->end() stands for "no message"; the whole error is then given as JSON text.
    const auto text = error->is_object() ? error->find("message") : error->end();
    answer.error = text != error->end() && text->is_string() ? text->get<std::string>() : dump_json(*error);
  } else if (const auto result = reply.find("result"); result != reply.end() && result->is_object()) {
    const auto text = result->find("errorText");
    // An empty "errorText" counts as a successful navigation.
    if (text != result->end() && text->is_string() && !text->get_ref<const std::string&>().empty())
      answer.error = text->get<std::string>();
  }
  return answer;
}

}  // namespace zelvan::media::browser
