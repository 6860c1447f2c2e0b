// Copy and paste of one layer, through the internal copy and the system clipboard, which carries
// the layer's compact JSON between windows and instances.
#include "layers/update.hpp"
#include "ops/notify.hpp"
#include "ops/selection.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::Copy&) {
  const auto i = layers::selected_index(app);
  if (!i) return {};
  app.clipboard = app.tmpl.layers[*i];
  notification::notify(app, i18n::t("titles.copied"));
  auto text = media::layer_to_text(*app.clipboard);
  if (!text) {
    logger("zelvan_titles")->warn(fmt::format("copy: {}", text.error().to_string()));
    return {};
  }
  return ui::clipboard::write(std::move(text).value());
}

Task handle(App&, const Message::Paste&) {
  return ui::clipboard::read<Message>(
      [](std::optional<std::string> text) { return Message::PasteText{std::move(text)}; });
}

// Text that is not one layer pastes the internal copy, or nothing when none was made.
Task handle(App& app, const Message::PasteText& m) {
  std::optional<media::Layer> layer;
  if (m.text)
    if (auto read = media::layer_from_text(*m.text)) layer = std::move(read).value();
  if (!layer) layer = app.clipboard;
  if (layer) layers::paste_layer(app, std::move(*layer));
  return {};
}

}  // namespace zelvan::titles
