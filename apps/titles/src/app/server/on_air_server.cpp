#include <fmt/format.h>

#include "server/live.hpp"

namespace zelvan::titles {

std::string on_air_url(std::uint16_t port) { return fmt::format("http://127.0.0.1:{}/api/title/current", port); }

}  // namespace zelvan::titles
