#include "layers/update.hpp"

#include <fmt/format.h>

#include "dialogs.hpp"
#include "layers/new_layers.hpp"
#include "ops/notify.hpp"
#include "ops/preview.hpp"
#include "ops/selection.hpp"
#include "ops/show.hpp"
#include "playout/update.hpp"
#include "properties/update.hpp"
#include "undo/update.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles {

// Every way a layer comes in ends here, so a template never grows past what Template::from_json
// opens: a save of it would succeed and the file could never be opened again.
void layers::add_layer(App& app, media::Layer layer) {
  if (app.tmpl.layers.size() >= media::max_template_layers) {
    notification::notify(app, fmt::format("a template holds at most {} layers; delete one to add another",
                                          media::max_template_layers));
    return;
  }
  undo::checkpoint(app);
  app.tmpl.layers.push_back(std::move(layer));
  app.selected = app.tmpl.layers.size() - 1;
  playout::sync_values(app);
  properties::reset_hex(app);
  app.tab = PanelTab::Layer;
  show_title(app);
}

// The field name stays, so a pasted layer shows the same value as its original.
void layers::paste_layer(App& app, media::Layer layer) {
  layer.bounds.x += 20;
  layer.bounds.y += 20;
  layer.name = i18n::tf("titles.layer.copy_name", {{"name", layer.name}});
  add_layer(app, std::move(layer));
}

Task handle(App& app, const Message::Select& m) {
  app.selected = m.layer;
  app.checkpoint_key.reset();
  properties::reset_hex(app);
  if (m.layer && !app.on_air) app.tab = PanelTab::Layer;
  preview::refresh(app);  // the layer tab shows the template's own texts
  return {};
}

Task handle(App& app, const Message::AddText&) {
  layers::add_layer(app, new_layer::text(app.tmpl.layers.size() + 1));
  return {};
}

Task handle(App& app, const Message::AddRect&) {
  layers::add_layer(app, new_layer::rect(app.tmpl.layers.size() + 1));
  return {};
}

Task handle(App& app, const Message::AddTicker&) {
  layers::add_layer(app, new_layer::ticker(app.tmpl.layers.size() + 1));
  return {};
}

Task handle(App& app, const Message::AddClock&) {
  layers::add_layer(app, new_layer::clock(app.tmpl.layers.size() + 1));
  return {};
}

// Both answer with ImagePicked: what the picked file does depends on the selection then.
Task handle(App&, const Message::AddImage&) { return dialogs::pick_image(); }

Task handle(App&, const Message::ChangeImage&) { return dialogs::pick_image(); }

// A file chosen while an image layer is selected replaces that layer's picture.
Task handle(App& app, const Message::ImagePicked& m) {
  if (!m.file) return {};
  if (auto i = layers::selected_index(app)) {
    if (auto* image = std::get_if<media::kind::Image>(&app.tmpl.layers[*i].kind)) {
      undo::checkpoint(app);
      image->path = *m.file;
      playout::sync_values(app);
      show_title(app);
      return {};
    }
  }
  layers::add_layer(app, new_layer::image(*m.file));
  return {};
}

Task handle(App& app, const Message::DeleteLayer& m) {
  undo::checkpoint(app);
  if (m.layer < app.tmpl.layers.size())
    app.tmpl.layers.erase(app.tmpl.layers.begin() + std::ptrdiff_t(m.layer));
  app.selected.reset();
  playout::sync_values(app);
  show_title(app);
  return {};
}

Task handle(App& app, const Message::RaiseLayer& m) {
  if (m.layer + 1 >= app.tmpl.layers.size()) return {};
  undo::checkpoint(app);
  std::swap(app.tmpl.layers[m.layer], app.tmpl.layers[m.layer + 1]);
  app.selected = m.layer + 1;
  show_title(app);
  return {};
}

Task handle(App& app, const Message::LowerLayer& m) {
  if (m.layer < 1 || m.layer >= app.tmpl.layers.size()) return {};
  undo::checkpoint(app);
  std::swap(app.tmpl.layers[m.layer], app.tmpl.layers[m.layer - 1]);
  app.selected = m.layer - 1;
  show_title(app);
  return {};
}

Task handle(App& app, const Message::ToggleVisible& m) {
  undo::checkpoint(app);
  if (m.layer < app.tmpl.layers.size()) app.tmpl.layers[m.layer].visible = !app.tmpl.layers[m.layer].visible;
  show_title(app);
  return {};
}

// The internal copy is left alone.
Task handle(App& app, const Message::Duplicate&) {
  if (auto i = layers::selected_index(app)) layers::paste_layer(app, app.tmpl.layers[*i]);
  return {};
}

}  // namespace zelvan::titles
