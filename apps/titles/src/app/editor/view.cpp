#include "editor/view.hpp"

#include <cmath>

#include <fmt/format.h>

#include "app.hpp"
#include "editor/canvas.hpp"
#include "notification/view.hpp"
#include "ops/selection.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/presets.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::editor {
namespace {

using pieces::El;

El align_button(bool enabled, std::uint8_t to, const char* glyph, std::string_view tip) {
  auto button = ui::button<Message>(ui::text(glyph).size(13))
                    .style(ui::button_style::secondary)
                    .padding(ui::Padding(3, 8))
                    .on_press_maybe(enabled ? std::optional<Message>(Message::Align{to}) : std::nullopt);
  return pieces::with_tip(std::move(button), i18n::t(tip));
}

El toolbar(const App& app) {
  const bool chosen = layers::selected_index(app).has_value();
  auto duplicate = ui::button<Message>(ui::text(i18n::t("titles.duplicate")).size(12))
                       .style(ui::button_style::secondary)
                       .padding(ui::Padding(3, 8))
                       .on_press_maybe(chosen ? std::optional<Message>(Message::Duplicate{}) : std::nullopt);
  // The preview buttons stay at the far end; the rest wraps when the panel is narrow, a group
  // at a time, so that the zoom controls, the view toggles and the align buttons each stay on
  // one line.
  auto group = [](auto&&... children) {
    return El(ui::dir_row<Message>(std::forward<decltype(children)>(children)...)
                  .spacing(4)
                  .align_y(ui::Align::Center));
  };
  auto tools =
      ui::dir_wrap<Message>(
          group(pieces::small_button("−", Message::Zoom{0.8f}),
                ui::container<Message>(ui::text(zoom_text(app.zoom)).size(12)).center_x(44),
                pieces::small_button("+", Message::Zoom{1.25f}),
                pieces::small_button(i18n::t("titles.zoom_fit"), Message::ZoomFit{})),
          ui::space(8, ui::Shrink),
          group(pieces::toggle_button(i18n::t("titles.grid"), app.grid, Message::ToggleGrid{}),
                pieces::toggle_button(i18n::t("titles.snap"), app.snap, Message::ToggleSnap{}),
                pieces::toggle_button(i18n::t("titles.safe_area"), app.safe_area, Message::ToggleSafeArea{})),
          ui::space(8, ui::Shrink),
          group(align_button(chosen, 0, "⇤", "titles.align_left"),
                align_button(chosen, 1, "↔", "titles.align_hcenter"),
                align_button(chosen, 2, "⇥", "titles.align_right"),
                align_button(chosen, 3, "⤒", "titles.align_top"),
                align_button(chosen, 4, "↕", "titles.align_vcenter"),
                align_button(chosen, 5, "⤓", "titles.align_bottom")),
          pieces::with_tip(std::move(duplicate), i18n::t("titles.duplicate_hint")))
          .spacing(4)
          .line_spacing(4)
          .align_y(ui::Align::Center)
          .width(ui::Fill);
  return ui::dir_row<Message>(
             std::move(tools),
             pieces::small_button(fmt::format("▶ {}", i18n::t("titles.preview_in")), Message::PreviewIn{}),
             pieces::small_button(fmt::format("◀ {}", i18n::t("titles.preview_out")), Message::PreviewOut{}))
      .spacing(4)
      .align_y(ui::Align::Center);
}

// The rendered preview with the editing aids over it, in the free room.
El canvas_area(const App& app) {
  editor::Backdrop backdrop{app.preview, app.pan, app.zoom};
  auto stack = ui::stack<Message>(ui::canvas::element<Message>(std::move(backdrop)),
                                  ui::canvas::element<Message>(editor::Editor{editor::scene_of(app)}));
  return ui::container<Message>(std::move(stack)).width(ui::Fill).height(ui::Fill).clip().id("canvas-area");
}

El preset_row() {
  std::vector<El> items;
  items.push_back(ui::text(i18n::t("titles.start_from")).size(12).color(pieces::caption_grey));
  const auto presets = media::presets();
  for (std::size_t i = 0; i < presets.size(); ++i)
    items.push_back(pieces::small_button(i18n::t(presets[i].first), Message::PickPreset{i}));
  return ui::dir_wrap<Message>(std::move(items)).spacing(6).line_spacing(6).align_y(ui::Align::Center);
}

}  // namespace

std::string zoom_text(float zoom) { return fmt::format("{}%", round_to<std::int64_t>(zoom * 100.0f)); }

El centre_panel(const App& app) {
  auto name = ui::text_input<Message>(i18n::t("titles.template_name"), app.tmpl.name)
                  .on_input(rename)
                  .size(14)
                  .width(320);
  auto column =
      ui::column<Message>(std::move(name), toolbar(app), canvas_area(app), preset_row(),
                          ui::text(i18n::t("titles.editor_hint2")).size(11).color(pieces::caption_grey),
                          notification::view(app))
          .spacing(8);
  return ui::container<Message>(std::move(column))
      .width(ui::Fill)
      .height(ui::Fill)
      .padding(10)
      .style(ui::panel);
}

}  // namespace zelvan::titles::editor
