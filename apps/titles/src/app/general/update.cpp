#include "general/update.hpp"

#include "ops/preview.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::Language& m) {
  return app.language_menu.update(m.message).map(language);
}

Task handle(App& app, const Message::FontsLoaded& m) {
  app.fonts = m.families;
  return {};
}

Task handle(App& app, const Message::SelectTab& m) {
  app.tab = m.tab;
  preview::refresh(app);  // the layer tab shows the template's own texts
  return {};
}

}  // namespace zelvan::titles
