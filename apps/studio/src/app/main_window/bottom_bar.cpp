// The bottom bar's frame: the add-input button, then the status area, which shows the
// notification.
#include <fmt/format.h>
#include <utility>

#include "app/main_window/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::main_window {

namespace {

using M = Message;

constexpr ui::Color notification_color = ui::Color::rgb8(208, 212, 220);

// The chips of the status area keep their order in every language.
pieces::El status_area(const Studio& studio) {
  auto chips = ui::wrap<M>().spacing(14).align_y(ui::Align::Center);
  if (studio.toast) chips.push(ui::text(*studio.toast).size(12).color(notification_color));
  return ui::container<M>(std::move(chips)).width(ui::Fill);
}

}  // namespace

pieces::El bottom_bar(const Studio& studio) {
  return ui::container<M>(
             ui::dir_row<M>(ui::button<M>(ui::text(fmt::format("+ {}", i18n::t("studio.add_input"))))
                                .padding(ui::Padding(5, 10))
                                .style(ui::button_style::primary)
                                .on_press(M::OpenAddInput{}),
                            status_area(studio))
                 .spacing(8)
                 .align_y(ui::Align::Center))
      .width(ui::Fill)
      .padding(ui::Padding(8, 12))
      .style(ui::ContainerStyle{.background = ui::top_bar_background});
}

}  // namespace zelvan::studio::main_window
