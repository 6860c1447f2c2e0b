#include "timeline/timeline.hpp"

#include "app.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::titles {
namespace {

template <class Pick>
float largest_term(const media::Template& tmpl, Pick pick) {
  float largest = 0;
  for (const media::Layer& layer : tmpl.layers)
    if (layer.visible) largest = nan_max(largest, anim_term(pick(layer)));
  return largest;
}

}  // namespace

float anim_term(const media::Anim& anim) {
  const float delay = nan_max(anim.delay, 0.0f);
  if (anim.kind == media::AnimKind::None) return delay;
  return nan_max(anim.duration, 0.0f) + delay;
}

float largest_entry_term(const media::Template& tmpl) {
  return largest_term(tmpl, [](const media::Layer& l) -> const media::Anim& { return l.anim_in; });
}

float largest_exit_term(const media::Template& tmpl) {
  return largest_term(tmpl, [](const media::Layer& l) -> const media::Anim& { return l.anim_out; });
}

double seconds_between(Instant since, Instant now) {
  if (now <= since) return 0;
  return std::chrono::duration<double>(now - since).count();
}

media::Timeline timeline(const App& app) {
  media::Timeline t;
  t.now_ms = app.clocks.wall_ms();
  const Instant now = app.clocks.monotonic();
  if (app.taken_in) {
    t.in_elapsed = seconds_between(*app.taken_in, now);
    if (app.taken_out) t.out_elapsed = float(seconds_between(*app.taken_out, now));
  } else if (app.preview_start) {
    const double e = seconds_between(*app.preview_start, now);
    if (!app.preview_out) {
      t.in_elapsed = e;
    } else {
      // The exit starts from the fully played entry after one second of hold.
      t.out_elapsed = float(e);
      t.in_elapsed = 1.0 + double(largest_entry_term(app.tmpl)) + e;
    }
  }
  return t;
}

}  // namespace zelvan::titles
