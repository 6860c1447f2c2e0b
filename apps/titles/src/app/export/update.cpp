#include "export/update.hpp"

#include "dialogs.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::ExportPng&) { return dialogs::export_png(app.tmpl.name); }

Task handle(App&, const msg::ExportSequence&) { return dialogs::export_sequence(); }

}  // namespace zelvan::titles
