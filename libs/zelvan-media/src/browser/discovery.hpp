#pragma once
// What a web-page input checks before its DevTools session: the address it is given, and the
// browser's list of targets. Without the JSON library, for BrowserSource::run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvan::media::browser {

// Whether the browser would read `url` as a "javascript:" address: script to run in the page it
// shows, not a page.
bool script_address(std::string_view url);

// The WebSocket address of the first "page" target in a /json/list answer. Only an address on
// our own port of 127.0.0.1 is taken: another program may have bound the port meanwhile.
std::optional<std::string> page_target(std::string_view body, std::uint16_t port);

}  // namespace zelvan::media::browser
