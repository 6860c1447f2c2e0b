/*
 * Draws the canvas picture, the template rendered over a checkerboard, into app.preview. render
 * draws unconditionally; refresh draws only when something the last picture depended on has
 * changed. The two share app.preview_basis, a record of those inputs, which draw leaves empty
 * while the picture still needs redrawing as time passes, so that the next refresh draws again.
 */
#include "ops/preview.hpp"

#include <algorithm>
#include <cstring>

#include "app.hpp"
#include "timeline/timeline.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::titles {

std::pair<std::uint32_t, std::uint32_t> preview::size_for_zoom(float zoom) {
  if (zoom > 1.2f) return {1920, 1080};
  return {960, 540};
}

picture::Frame preview::checkerboard(std::uint32_t width, std::uint32_t height) {
  picture::Frame frame = picture::Frame::solid(width, height, dark_square).value();
  const std::uint32_t light = light_square;
  for (std::uint32_t y = 0; y < height; ++y) {
    auto* row = frame.data.data() + std::size_t(y) * width * 4;
    // With a side of 8, pixel row 8 starts at x0 = 8, so its light squares cover 8–15, 24–31 and
    // so on, while row 0 starts at 0.
    for (std::uint32_t x0 = ((y / square_side) % 2) * square_side; x0 < width; x0 += 2 * square_side) {
      const std::uint32_t x1 = std::min(width, x0 + square_side);
      for (std::uint32_t x = x0; x < x1; ++x) std::memcpy(row + std::size_t(x) * 4, &light, 4);
    }
  }
  return frame;
}

namespace {

// The values the canvas shows: while designing on the layer tab, the template's own texts (with
// the clocks' running states, so they keep running); otherwise the texts that go on air.
media::FieldValues preview_values(const App& app) {
  if (app.taken_in || app.tab != PanelTab::Layer) return app.values;
  media::FieldValues own = app.tmpl.default_values();
  // Only clocks that have an entry in app.values are carried over; the others keep the template's
  // default.
  for (const std::string& clock : app.tmpl.clock_fields())
    if (auto it = app.values.find(clock); it != app.values.end()) own[clock] = it->second;
  return own;
}

void draw(App& app, media::FieldValues values, std::pair<std::uint32_t, std::uint32_t> size) {
  const auto [width, height] = size;
  Checkerboard& background = app.checkerboard;
  if (!background.frame || background.frame->width != width || background.frame->height != height)
    background.frame = std::make_shared<const picture::Frame>(preview::checkerboard(width, height));
  // The title is drawn on a copy, since the cached background is reused for later pictures of the
  // same size.
  auto picture = std::make_shared<picture::Frame>(*background.frame);
  // Taken once, so the picture and the redraw test below judge the same moment.
  const media::Timeline now = timeline(app);
  auto title = media::render_timeline(app.tmpl, values, width, height, now);
  if (title) {
    picture->draw(*title, {0, 0, 1, 1}, 1.0f);
  } else {
    logger("zelvan_titles")->warn(fmt::format("preview: {}", title.error().to_string()));
  }
  app.preview = ui::ImageHandle(ui::picture_of(std::shared_ptr<const picture::Frame>(std::move(picture))));
  const std::optional<float> in_elapsed =
      now.in_elapsed ? std::optional(float(*now.in_elapsed)) : std::nullopt;
  if (app.tmpl.needs_redraw(in_elapsed, now.out_elapsed)) {
    app.preview_basis.reset();
  } else {
    // A failed render is recorded too, so refresh does not repeat it until an input changes.
    app.preview_basis = PreviewBasis{app.tmpl,      std::move(values), size,           app.taken_in,
                                     app.taken_out, app.preview_start, app.preview_out};
  }
}

}  // namespace

void preview::render(App& app) { draw(app, preview_values(app), preview::size_for_zoom(app.zoom)); }

void preview::refresh(App& app) {
  media::FieldValues values = preview_values(app);
  const auto size = preview::size_for_zoom(app.zoom);
  const auto& basis = app.preview_basis;
  // The cheap comparisons come first; the values and the whole template are compared only when all
  // of those match.
  if (basis && basis->size == size && basis->taken_in == app.taken_in && basis->taken_out == app.taken_out &&
      basis->preview_start == app.preview_start && basis->preview_out == app.preview_out &&
      basis->values == values && basis->tmpl == app.tmpl)
    return;
  draw(app, std::move(values), size);
}

}  // namespace zelvan::titles
