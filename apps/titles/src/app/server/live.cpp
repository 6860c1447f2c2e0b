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
  ++live.generation;
}

// Reads the document without the lock: this thread is its only writer.
void publish(Live& live, const media::Template& tmpl, const media::FieldValues& values, bool on_air) {
  if (!on_air) {
    if (!live.visible) return;
    const std::lock_guard lock(live.mutex);
    live.visible = false;
    ++live.generation;
    return;
  }
  const bool new_template = live.tmpl != tmpl;
  const bool new_values = live.values != values;
  if (live.visible && !new_template && !new_values) return;
  // Copied before the lock and swapped in under it, so the server never waits on a copy; the
  // old contents are freed after it.
  std::optional<media::Template> template_copy;
  std::optional<media::FieldValues> values_copy;
  if (new_template) template_copy = tmpl;
  if (new_values) values_copy = values;
  {
    const std::lock_guard lock(live.mutex);
    if (template_copy) std::swap(live.tmpl, *template_copy);
    if (values_copy) std::swap(live.values, *values_copy);
    live.visible = true;
    ++live.generation;
  }
}

}  // namespace zelvan::titles
