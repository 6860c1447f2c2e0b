#include "server/live.hpp"

#include <utility>

namespace zelvan::titles {

void stamp_take(Live& live, bool on_air, std::int64_t now_ms) {
  const std::lock_guard lock(live.mutex);
  if (on_air) {
    live.shown_at_ms = now_ms;
    live.hidden_at_ms.reset();
  } else {
    live.hidden_at_ms = now_ms;
  }
}

void publish(Live& live, const media::Template& tmpl, const media::FieldValues& values, bool on_air) {
  if (!on_air) {
    const std::lock_guard lock(live.mutex);
    live.visible = false;
    return;
  }
  // Copied before the lock and swapped in under it, so the server never waits on a copy; the
  // old contents are freed after it.
  media::Template new_tmpl = tmpl;
  media::FieldValues new_values = values;
  {
    const std::lock_guard lock(live.mutex);
    std::swap(live.tmpl, new_tmpl);
    std::swap(live.values, new_values);
    live.visible = true;
  }
}

}  // namespace zelvan::titles
