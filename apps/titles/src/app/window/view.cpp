/*
 * Builds the window and its title from the App state without changing it. The view stacks the top
 * bar over the three panels, and every button only carries a message for update. While app.closing
 * is set, the finished window goes under the closing question, whose answers return as
 * CloseAnswer. The language menu is laid over the result last.
 */
#include "window/view.hpp"

#include <fmt/format.h>

#include "app.hpp"
#include "editor/view.hpp"
#include "layers/view.hpp"
#include "library/view.hpp"
#include "right_panel/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/modal.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles {
namespace {

using pieces::El;

// Fixed, so the centre panel stays in place when the left tab changes.
constexpr float left_panel_width = 270;
constexpr float closing_card_width = 460;

// The last component of a path when it names a file or folder ("/a/b/" gives "b"); none for
// "..", a root or an empty path.
std::optional<std::filesystem::path> last_name(const std::filesystem::path& path) {
  std::optional<std::filesystem::path> last;
  for (const auto& part : path) {
    // Skips the empty part that a trailing slash leaves and any dot parts, so "/a/b/." still ends
    // at "b".
    if (part.empty() || part == ".") continue;
    last = part;
  }
  // For "/shows/.." the last part is "..", and for "/" it is the root itself: neither names a
  // file, so the caller falls back. An empty path never sets last.
  if (!last || *last == ".." || *last == path.root_directory()) return std::nullopt;
  return last;
}

// Passing nullopt gives a button without a press message; a value makes it send that message.
El file_button(std::string_view key, std::optional<Message> message) {
  return ui::button<Message>(ui::text(i18n::t(key)).size(13))
      .style(ui::button_style::text)
      .padding(ui::Padding(5, 10))
      .on_press_maybe(std::move(message));
}

// Only the sequence export depends on state: its message is withheld while app.exporting is set,
// so it cannot be started twice from here.
El file_row(const App& app) {
  return ui::dir_row<Message>(
             file_button("titles.open", Message::Open{}), file_button("titles.save", Message::Save{}),
             file_button("titles.save_as", Message::SaveAs{}),
             file_button("titles.export_png", Message::ExportPng{}),
             file_button("titles.export_sequence",
                         app.exporting ? std::nullopt : std::optional<Message>(Message::ExportSequence{})))
      .spacing(2)
      .align_y(ui::Align::Center);
}

El left_panel(const App& app) {
  auto tabs = ui::dir_row<Message>(
                  pieces::tab(i18n::t("titles.layers"), !app.library_shown, Message::ShowLibrary{false}),
                  pieces::tab(i18n::t("titles.library"), app.library_shown, Message::ShowLibrary{true}))
                  .spacing(4);
  // Only the body of the chosen tab is built; the same flag marks the tab above, which keeps them
  // in step.
  El body = app.library_shown ? library::body(app) : layers::body(app);
  return ui::container<Message>(ui::column<Message>(std::move(tabs), std::move(body)).spacing(8))
      .width(left_panel_width)
      .height(ui::Fill)
      .padding(10)
      .style(ui::panel);
}

// The look is a plain function pointer, so only button style functions or captureless lambdas fit.
// The id gives each answer a stable name that does not depend on the translated label.
El answer(std::string_view key, ui::ButtonStyle (*look)(const ui::Theme&, ui::ButtonStatus),
          CloseChoice choice, std::string id) {
  return ui::button<Message>(ui::text(i18n::t(key)))
      .padding(ui::Padding(5, 10))
      .style(look)
      .on_press(Message::CloseAnswer{choice})
      .id(std::move(id));
}

// The question asked before the window closes with unsaved changes, over the dimmed window.
El closing_question(El window) {
  // The leading space takes the spare width and pushes the three answers to the end of the row.
  auto buttons =
      ui::dir_row<Message>(
          ui::horizontal_space(),
          answer("common.cancel", ui::button_style::secondary, CloseChoice::Cancel, "closing-cancel"),
          answer("common.dont_save", ui::button_style::danger, CloseChoice::Discard, "closing-discard"),
          answer("common.save", ui::button_style::primary, CloseChoice::Save, "closing-save"))
          .spacing(8);
  // Texts start on the reading side: at the right in right-to-left languages.
  auto line = [](El text) { return ui::dir_row<Message>(std::move(text), ui::horizontal_space()); };
  // The card moves buttons in, so they cannot be used after this. Its width is fixed, while the
  // container around it fills the window to centre it.
  auto card = ui::container<Message>(
                  ui::column<Message>(line(ui::text(i18n::t("common.save_changes")).size(18)),
                                      line(ui::text(i18n::t("common.unsaved_changes"))), std::move(buttons))
                      .spacing(16))
                  .width(closing_card_width)
                  .padding(18)
                  .style(ui::panel)
                  .opaque()
                  .id("closing-question");
  // The last argument is the modal's own message, the same Cancel as the button sends, so that
  // route also keeps the program open with its changes.
  return ui::modal<Message>(std::move(window), ui::container<Message>(std::move(card)).center(ui::Fill),
                            Message::CloseAnswer{CloseChoice::Cancel});
}

}  // namespace

// The template name is the fallback: it stays when there is no path and also when the path has no
// usable last part. With "/shows/news.zvtitle" and unsaved changes the result ends in
// "news.zvtitle •".
std::string title(const App& app) {
  std::string shown = app.tmpl.name;
  if (app.path)
    if (auto name = last_name(*app.path)) shown = media::path_display_text(*name);
  return fmt::format("Zelvan ({}) — {}{}", i18n::t("titles.product"), shown, app.dirty ? " •" : "");
}

El view(const App& app) {
  auto bar = ui::top_bar<Message>(fmt::format("({})", i18n::t("titles.product")), file_row(app),
                                  app.language_menu.button().map(language));
  auto main = ui::dir_row<Message>(left_panel(app), editor::centre_panel(app), right_panel::view(app))
                  .spacing(10)
                  .padding(10)
                  .height(ui::Fill);
  El window = ui::column<Message>(std::move(bar), std::move(main)).width(ui::Fill).height(ui::Fill);
  // Wrapped before the language overlay is added, so the question covers the panels and the top
  // bar, and the menu still lies over both.
  if (app.closing) window = closing_question(std::move(window));
  return app.language_menu.overlay(std::move(window), language);
}

}  // namespace zelvan::titles
