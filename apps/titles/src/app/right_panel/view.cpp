// The right panel: the take button, the on-air badge, the tab headers and the chosen tab in a
// scroll area.
#include "right_panel/view.hpp"

#include "app.hpp"
#include "data/view.hpp"
#include "playout/view.hpp"
#include "properties/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::right_panel {
namespace {

using pieces::El;

constexpr float panel_width = 360;
constexpr float scrollbar_room = 12;

El take_section(bool on_air) {
  auto take =
      ui::button<Message>(
          ui::container<Message>(ui::text(i18n::t(on_air ? "titles.take_off" : "titles.take_on")).size(15))
              .center_x(ui::Fill))
          .width(ui::Fill)
          .padding(10)
          .style(on_air ? ui::button_style::danger : ui::button_style::primary)
          .on_press(Message::TakeToggle{});
  auto section = ui::column<Message>(std::move(take)).spacing(6);
  if (on_air) section.push(ui::text("● " + i18n::t("titles.on_air")).size(12).color(pieces::on_air_red));
  return section;
}

El tab_headers(PanelTab tab) {
  const auto header = [tab](std::string_view key, PanelTab own) {
    return pieces::tab(i18n::t(key), tab == own, Message::SelectTab{own});
  };
  return ui::dir_row<Message>(header("titles.tab.layer", PanelTab::Layer),
                              header("titles.playout", PanelTab::Playout),
                              header("titles.tab.data", PanelTab::Data))
      .spacing(4);
}

}  // namespace

El view(const App& app) {
  El content = [&]() -> El {
    switch (app.tab) {
      case PanelTab::Layer:
        return properties::view(app);
      case PanelTab::Playout:
        return playout::view(app);
      case PanelTab::Data:
        return data::view(app);
    }
    return ui::space(ui::Fill, ui::Shrink);
  }();
  auto scrolled = ui::scrollable<Message>(ui::container<Message>(std::move(content))
                                              .width(ui::Fill)
                                              .padding(ui::Padding(0, scrollbar_room, 0, 0)))
                      .height(ui::Fill);
  return ui::container<Message>(
             ui::column<Message>(take_section(app.on_air), tab_headers(app.tab), std::move(scrolled))
                 .spacing(8))
      .width(panel_width)
      .height(ui::Fill)
      .padding(10)
      .style(ui::panel);
}

}  // namespace zelvan::titles::right_panel
