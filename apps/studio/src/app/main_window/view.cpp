#include "app/main_window/view.hpp"

#include <utility>

#include "app/audio/view.hpp"
#include "app/dialogs/frame.hpp"
#include "app/inputs/view.hpp"
#include "app/outputs/view.hpp"
#include "app/switcher/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::main_window {

namespace {

using pieces::El;
using M = Message;

El monitors_row(const Studio& studio) {
  return ui::dir_row<M>(monitor(i18n::t("studio.preview"), studio.preview_image, pieces::green),
                        switcher::transition_panel(studio),
                        monitor(i18n::t("studio.program"), studio.program_image, pieces::red))
      .spacing(10)
      .height(ui::Fill)
      .id("monitors");
}

El middle_row(const Studio& studio) {
  return ui::dir_row<M>(inputs::inputs_grid(studio), audio::side_panel(studio))
      .spacing(10)
      .height(ui::Fill)
      .id("middle");
}

// A share of the height left by the bars and the banner.
El share(El content, std::uint16_t portion) {
  return ui::container<M>(std::move(content))
      .width(ui::Fill)
      .height(ui::FillPortion(portion))
      .padding(ui::Padding(0, 10));
}

El desk(const Studio& studio) {
  auto column = ui::column<M>(top_bar(studio)).spacing(8).width(ui::Fill).height(ui::Fill);
  if (studio.error) column.push(error_banner(*studio.error));
  // 3 : 2, so that at the least window size, with the error banner shown, the transition
  // panel still holds every control in languages whose words are long (at 5 : 4 fade to black
  // fell off its bottom); the inputs grid scrolls.
  column.push(share(monitors_row(studio), 3));
  column.push(share(middle_row(studio), 2));
  column.push(outputs::bottom_bar(studio));
  return ui::container<M>(std::move(column)).width(ui::Fill).height(ui::Fill);
}

}  // namespace

El monitor(std::string label, const std::optional<ui::ImageHandle>& picture, ui::Color frame) {
  El content = picture ? El(ui::image(*picture).width(ui::Fill).height(ui::Fill))
                       : El(ui::space(ui::Fill, ui::Fill));
  return ui::column<M>(ui::text(std::move(label)).size(13).color(frame),
                       ui::container<M>(std::move(content))
                           .width(ui::Fill)
                           .height(ui::Fill)
                           .padding(3)
                           .style(ui::ContainerStyle{.background = ui::black, .border = {frame, 2, 4}}))
      .spacing(4)
      .width(ui::FillPortion(5))
      .height(ui::Fill);
}

El view_app(const Studio& studio) {
  El window = studio.dialog ? El(ui::stack<M>(desk(studio), dialogs::dialog_layer(studio, *studio.dialog)))
                            : desk(studio);
  return studio.language_menu.overlay(std::move(window), &Message::language);
}

}  // namespace zelvan::studio::main_window
