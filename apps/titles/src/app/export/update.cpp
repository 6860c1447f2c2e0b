#include "export/update.hpp"

#include <exception>

#include "background.hpp"
#include "dialogs.hpp"
#include "export/sequence.hpp"
#include "library/free_path.hpp"
#include "ops/notify.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/picture/image_file.hpp"
#include "zelvan/media/render.hpp"

namespace zelvan::titles {
namespace {

using ExportResult = std::variant<std::uint32_t, std::string>;

}  // namespace

Task handle(App& app, const Message::ExportPng&) { return dialogs::export_png(app.tmpl.name); }

Task handle(App& app, const Message::ExportPngTo& m) {
  if (!m.file) return {};
  const media::Timeline at_rest{.in_elapsed = std::nullopt, .out_elapsed = std::nullopt, .now_ms = app.clocks.wall_ms()};
  auto still = media::render_timeline(app.tmpl, app.values, export_width, export_height, at_rest);
  Status written = still ? picture::write_image_file(*still, *m.file) : Status(std::move(still).error());
  if (written)
    notification::notify(app, i18n::tf("titles.saved", {{"path", media::path_display_text(*m.file)}}));
  else
    notification::notify(app, written.error().to_string());
  return {};
}

Task handle(App&, const Message::ExportSequence&) { return dialogs::export_sequence(); }

Task handle(App& app, const Message::ExportSequenceTo& m) {
  if (!m.folder) return {};
  app.exporting = true;
  notification::notify(app, i18n::t("titles.exporting"));
  // A folder of its own each time, so a second export neither overwrites the first nor leaves
  // stale frames of a longer one behind.
  auto job = [folder = library::free_folder(*m.folder, app.tmpl.name), tmpl = app.tmpl, values = app.values,
              start_ms = app.clocks.wall_ms()]() -> ExportResult {
    try {
      return export_sequence(folder, tmpl, values, start_ms);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  };
  return ui::perform<Message>(guarded(std::move(job)), [](Result<ExportResult> outcome) {
    return Message::SequenceExported{outcome ? std::move(*outcome) : ExportResult(outcome.error().to_string())};
  });
}

Task handle(App& app, const Message::SequenceExported& m) {
  app.exporting = false;
  std::visit(Overloaded{[&](std::uint32_t frames) {
                          notification::notify(app, i18n::tf("titles.exported_frames", {{"n", frames}}));
                        },
                        [&](const std::string& error) { notification::notify(app, error); }},
             m.frames_or_error);
  return {};
}

}  // namespace zelvan::titles
