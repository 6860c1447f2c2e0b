// The main window: the top bar with the file buttons, and the left, centre and right panels.
#include <fmt/format.h>

#include "app.hpp"
#include "editor/view.hpp"
#include "layers/view.hpp"
#include "library/view.hpp"
#include "pieces.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles {
namespace {

using pieces::El;

// One width for both tabs, so switching between layers and library does not move the centre panel.
constexpr float left_panel_width = 270;

// The label is looked up by key on each build, so it follows the current language. A nullopt
// message goes to on_press_maybe unchanged, which lets the caller decide whether the button sends
// anything.
El file_button(std::string_view key, std::optional<Message> message) {
  return ui::button<Message>(ui::text(i18n::t(key)).size(13))
      .style(ui::button_style::text)
      .padding(ui::Padding(5, 10))
      .on_press_maybe(std::move(message));
}

// While app.exporting is set, the sequence button gets no message, so a second sequence export
// cannot be started from here during a running one. The other four buttons keep theirs.
El file_row(const App& app) {
  return ui::dir_row<Message>(
             file_button("titles.open", Message::Open{}), file_button("titles.save", Message::Save{}),
             file_button("titles.save_as", Message::SaveAs{}), file_button("titles.export_png", Message::ExportPng{}),
             file_button("titles.export_sequence",
                         app.exporting ? std::nullopt : std::optional<Message>(Message::ExportSequence{})))
      .spacing(2)
      .align_y(ui::Align::Center);
}

// app.library_shown drives both the marked tab and the body below, so the two cannot disagree.
// Pressing a tab only sends ShowLibrary; the switch appears when the view is built again.
El left_panel(const App& app) {
  auto tabs =
      ui::dir_row<Message>(pieces::tab(i18n::t("titles.layers"), !app.library_shown, Message::ShowLibrary{false}),
                           pieces::tab(i18n::t("titles.library"), app.library_shown, Message::ShowLibrary{true}))
          .spacing(4);
  El body = app.library_shown ? library::body(app) : layers::body(app);
  return ui::container<Message>(ui::column<Message>(std::move(tabs), std::move(body)).spacing(8))
      .width(left_panel_width)
      .height(ui::Fill)
      .padding(10)
      .style(ui::panel);
}

}  // namespace

ui::Element<Message> App::view() const {
  auto bar = ui::top_bar<Message>(fmt::format("({})", i18n::t("titles.product")), file_row(*this),
                                  language_menu.button().map(language));
  auto main = ui::dir_row<Message>(left_panel(*this), editor::centre_panel(*this), right_panel())
                  .spacing(10)
                  .padding(10)
                  .height(ui::Fill);
  El window = ui::column<Message>(std::move(bar), std::move(main)).width(ui::Fill).height(ui::Fill);
  // The overlay wraps the finished window, so it comes last. Button and overlay belong to the same
  // menu and share one mapping into Message.
  return language_menu.overlay(std::move(window), language);
}

}  // namespace zelvan::titles
