#include "server/document.hpp"

#include <mutex>

namespace zelvan::titles {

Result<std::string> on_air_document(Live& live) {
  std::shared_ptr<const Result<std::string>> body;
  std::optional<media::OnAirDocument> copy;
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(live.mutex);
    if (live.body && live.body_generation == live.generation) {
      body = live.body;
    } else {
      copy = static_cast<const media::OnAirDocument&>(live);
      generation = live.generation;
    }
  }
  if (!body) {
    body = std::make_shared<const Result<std::string>>(media::write_on_air_document(*copy));
    const std::lock_guard lock(live.mutex);
    // Another caller may have kept a newer one meanwhile.
    if (!live.body || live.body_generation < generation) {
      live.body = body;
      live.body_generation = generation;
    }
  }
  return *body;
}

}  // namespace zelvan::titles
