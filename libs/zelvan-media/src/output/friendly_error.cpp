#include "zelvan/media/output_error.hpp"

#include <array>
#include <glib.h>
#include <initializer_list>

#include "zelvan/media/gst.hpp"

namespace zelvan::media::output {

namespace {

struct Row {
  std::initializer_list<std::string_view> needles;
  std::string_view key;
};

// Tested in this order: a text naming both a refused connection and an encoder is a connection
// problem.
const std::array<Row, 5> rows = {{
    {{"'publish' cmd failed", "connection closed remotely", "not authorized"}, "output.err.key_rejected"},
    {{"resolve", "name or service not known"}, "output.err.address"},
    {{"refused", "timed out", "unreachable", "failed to connect"}, "output.err.connect"},
    {{"encoder"}, "output.err.encoder"},
    {{"permission denied", "could not open file", "no space"}, "output.err.file"},
}};

// Full Unicode lower-casing; error texts may carry file names that are not valid UTF-8.
std::string lower(std::string_view text) {
  const std::string valid = gst::take_string(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  return gst::take_string(g_utf8_strdown(valid.c_str(), -1));
}

}  // namespace

FriendlyError friendly_error(std::string_view text) {
  const std::string haystack = lower(text);
  for (const auto& row : rows) {
    for (const auto needle : row.needles) {
      if (haystack.find(needle) != std::string::npos) return {std::string(row.key), {}};
    }
  }
  return {"output.err.other", std::string(text)};
}

}  // namespace zelvan::media::output
