/*
 * Redraws the preview, then publishes the template, values and on-air flag together.
 */
#include "ops/show.hpp"

#include "app.hpp"
#include "ops/preview.hpp"

namespace zelvan::titles {

void show_title(App& app) {
  preview::refresh(app);
  publish(*app.live, app.tmpl, app.values, app.on_air);
}

}  // namespace zelvan::titles
