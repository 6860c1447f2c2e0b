#include "layers/update.hpp"

#include <fmt/format.h>

#include "dialogs.hpp"
#include "layers/new_layers.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles {

// Every way a layer comes in ends here, so a template never grows past what Template::from_json
// opens: a save of it would succeed and the file could never be opened again.
void App::add_layer(media::Layer layer) {
  if (tmpl.layers.size() >= media::max_template_layers) {
    notify(fmt::format("a template holds at most {} layers; delete one to add another",
                       media::max_template_layers));
    return;
  }
  checkpoint();
  tmpl.layers.push_back(std::move(layer));
  selected = tmpl.layers.size() - 1;
  sync_values();
  reset_hex();
  tab = PanelTab::Layer;
}

// The field name stays, so a pasted layer shows the same value as its original.
void App::paste_layer(media::Layer layer) {
  layer.bounds.x += 20;
  layer.bounds.y += 20;
  layer.name = i18n::tf("titles.layer.copy_name", {{"name", layer.name}});
  add_layer(std::move(layer));
}

Task handle(App& app, const Message::Select& m) {
  app.selected = m.layer;
  app.checkpoint_key.reset();
  app.reset_hex();
  if (m.layer && !app.on_air) app.tab = PanelTab::Layer;
  return {};
}

Task handle(App& app, const Message::AddText&) {
  app.add_layer(new_layer::text(app.tmpl.layers.size() + 1));
  return {};
}

Task handle(App& app, const Message::AddRect&) {
  app.add_layer(new_layer::rect(app.tmpl.layers.size() + 1));
  return {};
}

Task handle(App& app, const Message::AddTicker&) {
  app.add_layer(new_layer::ticker(app.tmpl.layers.size() + 1));
  return {};
}

Task handle(App& app, const Message::AddClock&) {
  app.add_layer(new_layer::clock(app.tmpl.layers.size() + 1));
  return {};
}

// Both answer with ImagePicked: what the picked file does depends on the selection then.
Task handle(App&, const Message::AddImage&) { return dialogs::pick_image(); }

Task handle(App&, const Message::ChangeImage&) { return dialogs::pick_image(); }

// A file chosen while an image layer is selected replaces that layer's picture.
Task handle(App& app, const Message::ImagePicked& m) {
  if (!m.file) return {};
  if (auto i = app.selected_index()) {
    if (auto* image = std::get_if<media::kind::Image>(&app.tmpl.layers[*i].kind)) {
      app.checkpoint();
      image->path = *m.file;
      app.sync_values();
      return {};
    }
  }
  app.add_layer(new_layer::image(*m.file));
  return {};
}

Task handle(App& app, const Message::DeleteLayer& m) {
  app.checkpoint();
  if (m.layer < app.tmpl.layers.size())
    app.tmpl.layers.erase(app.tmpl.layers.begin() + std::ptrdiff_t(m.layer));
  app.selected.reset();
  app.sync_values();
  return {};
}

Task handle(App& app, const Message::RaiseLayer& m) {
  if (m.layer + 1 >= app.tmpl.layers.size()) return {};
  app.checkpoint();
  std::swap(app.tmpl.layers[m.layer], app.tmpl.layers[m.layer + 1]);
  app.selected = m.layer + 1;
  return {};
}

Task handle(App& app, const Message::LowerLayer& m) {
  if (m.layer < 1 || m.layer >= app.tmpl.layers.size()) return {};
  app.checkpoint();
  std::swap(app.tmpl.layers[m.layer], app.tmpl.layers[m.layer - 1]);
  app.selected = m.layer - 1;
  return {};
}

Task handle(App& app, const Message::ToggleVisible& m) {
  app.checkpoint();
  if (m.layer < app.tmpl.layers.size()) app.tmpl.layers[m.layer].visible = !app.tmpl.layers[m.layer].visible;
  return {};
}

// The internal copy is left alone.
Task handle(App& app, const Message::Duplicate&) {
  if (auto i = app.selected_index()) app.paste_layer(app.tmpl.layers[*i]);
  return {};
}

}  // namespace zelvan::titles
