// The Stingers tab: always eight slot cards, each empty with its chooser, or with its clip's
// name, change and clear buttons and its cut point.
#include <fmt/format.h>

#include "app/dialogs/settings/tabs/tabs.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs::settings {
namespace {

using pieces::El;
using M = Message;
using Field = SettingsField;

constexpr float cut_min = 0.05f, cut_max = 0.95f, cut_step = 0.01f;

El slot_name(std::size_t slot) { return ui::text(fmt::format("S{}", slot + 1)).size(13); }

El secondary_button(std::string_view key, Message message) {
  return ui::button<M>(ui::text(i18n::t(key)).size(11))
      .padding(ui::Padding(5, 10))
      .style(ui::button_style::secondary)
      .on_press(std::move(message));
}

El empty_slot(std::size_t slot) {
  return ui::dir_row<M>(ui::container<M>(slot_name(slot)).width(ui::Fill),
                        secondary_button("studio.stinger.choose", M::PickStinger{slot}))
      .spacing(8)
      .align_y(ui::Align::Center);
}

El cut_point(std::size_t slot, float cut) {
  return ui::column<M>(
             ui::dir_row<M>(ui::text(i18n::t("studio.stinger.cut_point")).size(12).width(ui::Fill),
                            ui::text(fmt::format("{:.0f}%", cut * 100))
                                .size(11)
                                .color(pieces::label_grey)
                                .font(ui::Font::Monospace)),
             ui::slider<M>(cut_min, cut_max, std::clamp(cut, cut_min, cut_max),
                           [slot](float value) { return M(M::SettingsChanged{Field::StingerCut{slot, value}}); })
                 .step(cut_step)
                 .height(16))
      .spacing(2);
}

El filled_slot(std::size_t slot, const StingerConfig& stinger) {
  return ui::column<M>(ui::dir_row<M>(slot_name(slot),
                                      ui::text(media::path_display_text(stinger.path.filename())).size(12).width(ui::Fill),
                                      secondary_button("studio.settings.change", M::PickStinger{slot}),
                                      ui::button<M>(ui::text("✕"))
                                          .padding(ui::Padding(5, 10))
                                          .style(ui::button_style::text)
                                          .on_press(M::SettingsChanged{Field::StingerClear{slot}}))
                           .spacing(8)
                           .align_y(ui::Align::Center),
                       cut_point(slot, stinger.cut_point))
      .spacing(4);
}

}  // namespace

El stingers_tab(const AppSettings& draft) {
  auto column = ui::column<M>(label("studio.stinger.hint")).spacing(8);
  for (std::size_t slot = 0; slot < slot_count; ++slot) {
    const bool filled = slot < draft.stingers.size() && draft.stingers[slot];
    column.push(ui::container<M>(filled ? filled_slot(slot, *draft.stingers[slot]) : empty_slot(slot))
                    .width(ui::Fill)
                    .padding(6)
                    .style(ui::ContainerStyle{.background = pieces::block_background}));
  }
  return column;
}

}  // namespace zelvan::studio::dialogs::settings
