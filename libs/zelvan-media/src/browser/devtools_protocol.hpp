#pragma once
// One DevTools session's side of the protocol: its commands, numbered from 1, and what it reads
// in the browser's messages. Written and read with the JSON library in devtools_protocol.cpp,
// behind this header, which does not include it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvan::media::browser {

// The page's view of width × height and the address it shows.
struct SessionPage {
  std::string url;
  bool transparent = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A command's reply: the error of a refused command or of a navigation that failed
// ("net::ERR_CONNECTION_REFUSED"), none when it succeeded.
struct NavigationReply {
  std::optional<std::string> error;
};

class Protocol {
 public:
  // The set-up commands' texts, in the order they are sent.
  std::vector<std::string> setup(const SessionPage& page);
  // The reply to the set-up's navigation (none for any other message).
  std::optional<NavigationReply> navigation_reply(std::string_view message) const;
  // The command that makes the page's own background transparent.
  std::string clear_background();

  // A screencast picture event: the acknowledgement to send, and the image data (none when
  // missing or not text).
  struct Picture {
    std::string acknowledgement;
    std::optional<std::string> data;
  };
  // Any other message: none.
  std::optional<Picture> picture(std::string_view message);

 private:
  std::uint64_t last_id_ = 0;
  std::uint64_t navigation_id_ = 0;
};

}  // namespace zelvan::media::browser
