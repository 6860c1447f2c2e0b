#include "editor/update.hpp"

#include <algorithm>
#include <cmath>

#include "ops/preview.hpp"
#include "timeline/timeline.hpp"

namespace zelvan::titles {
namespace {

constexpr float exit_preview_tail = 0.6f;
constexpr float entry_preview_tail = 0.3f;

// No preview while the title is taken in: the canvas follows the real take then.
void start_preview(App& app, bool out) {
  app.preview_out = out;
  if (app.taken_in)
    app.preview_start.reset();
  else
    app.preview_start = app.clocks.monotonic();
}

}  // namespace

// Numbers that are not finite are ignored: one would leave the canvas unusable.
Task handle(App& app, const Message::ViewChanged& m) {
  if (!std::isfinite(m.zoom) || !std::isfinite(m.pan_x) || !std::isfinite(m.pan_y)) return {};
  app.zoom = std::clamp(m.zoom, min_zoom, max_zoom);
  const bool at_rest = std::abs(app.zoom - 1.0f) < 0.01f && std::abs(m.pan_x) < 1 && std::abs(m.pan_y) < 1;
  app.pan = at_rest ? std::pair{0.0f, 0.0f} : std::pair{m.pan_x, m.pan_y};
  preview::refresh(app);
  return {};
}

Task handle(App& app, const Message::Zoom& m) {
  if (!std::isfinite(m.factor)) return {};
  const float zoom = std::clamp(app.zoom * m.factor, min_zoom, max_zoom);
  app.pan = {app.pan.first * zoom / app.zoom, app.pan.second * zoom / app.zoom};
  app.zoom = zoom;
  preview::refresh(app);
  return {};
}

Task handle(App& app, const Message::ZoomFit&) {
  app.zoom = 1.0f;
  app.pan = {0, 0};
  preview::refresh(app);
  return {};
}

Task handle(App& app, const Message::ToggleGrid&) {
  app.grid = !app.grid;
  return {};
}

Task handle(App& app, const Message::ToggleSnap&) {
  app.snap = !app.snap;
  return {};
}

Task handle(App& app, const Message::ToggleSafeArea&) {
  app.safe_area = !app.safe_area;
  return {};
}

Task handle(App& app, const Message::PreviewIn&) {
  start_preview(app, false);
  preview::refresh(app);
  return {};
}

Task handle(App& app, const Message::PreviewOut&) {
  start_preview(app, true);
  preview::refresh(app);
  return {};
}

Task handle(App& app, const Message::Tick&) {
  const Instant now = app.clocks.monotonic();
  if (app.taken_out) {
    const float e = float(seconds_between(*app.taken_out, now));
    if (app.tmpl.layers.empty() || e >= largest_exit_term(app.tmpl)) {
      app.taken_in.reset();
      app.taken_out.reset();
    }
  }
  if (app.preview_start) {
    const float end = app.preview_out ? largest_exit_term(app.tmpl) + exit_preview_tail
                                      : largest_entry_term(app.tmpl) + entry_preview_tail;
    if (float(seconds_between(*app.preview_start, now)) > end) app.preview_start.reset();
  }
  preview::refresh(app);
  return {};
}

}  // namespace zelvan::titles
