/*
 * Builds the library panel from the App's state: the folder's name, the buttons, then the list or
 * a line saying why there is none. Nothing here changes the App; a press yields a message, and the
 * next build shows what its handler stored. The pager appears only when the folder holds more
 * entries than the list shows.
 */
#include "library/view.hpp"

#include "app.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::library {
namespace {

using pieces::El;

// An item without a thumbnail shows the broken label in its place but can still be pressed, which
// sends the same OpenPath.
El entry_button(const Item& item, bool open) {
  El picture = item.thumbnail ? El(ui::image(*item.thumbnail).content_fit(ui::ContentFit::FillWidth))
                              : El(ui::container<Message>(pieces::label(i18n::t("titles.library_broken")))
                                       .width(ui::Fill)
                                       .center_y(60));
  return ui::button<Message>(ui::column<Message>(std::move(picture), ui::text(item.name).size(11)).spacing(4))
      .width(ui::Fill)
      .padding(4)
      .style(open ? ui::button_style::primary : ui::button_style::secondary)
      .on_press(Message::OpenPath{item.path});
}

// "‹ 101–200 / 5000 ›" over a list longer than one page.
El pager(const App& app) {
  const std::size_t first = app.library_first;
  // One past the last item, counted from zero: 100 items from 100 on give end 200, shown as
  // "101–200".
  const std::size_t end = first + app.library_items.size();
  const auto step = [](std::string glyph, std::optional<Message> to) {
    return El(ui::button<Message>(ui::text(std::move(glyph)).size(12))
                  .style(ui::button_style::secondary)
                  .padding(ui::Padding(3, 8))
                  .on_press_maybe(std::move(to)));
  };
  std::optional<Message> back;
  // The step back is capped because the sizes are unsigned: from 40 with pages of 100 it goes to 0
  // instead of wrapping around.
  if (first > 0) back = Message::LibraryPage{first - std::min(first, page_size)};
  std::optional<Message> on;
  if (end < app.library_total) on = Message::LibraryPage{first + page_size};
  return ui::dir_row<Message>(step("‹", std::move(back)),
                              ui::text(std::to_string(first + 1) + "–" + std::to_string(end) + " / " +
                                       std::to_string(app.library_total))
                                  .size(11),
                              step("›", std::move(on)))
      .spacing(4)
      .align_y(ui::Align::Center);
}

El entries(const App& app) {
  // A refresh over a filled list keeps showing the old items; the loading text appears only when
  // there are none.
  if (app.library_items.empty())
    return pieces::label(i18n::t(app.library_loading ? "titles.loading" : "titles.library_empty"));
  auto list = ui::column<Message>().spacing(6);
  for (const Item& item : app.library_items)
    list.push(entry_button(item, app.path && *app.path == item.path));
  El scrolled = ui::scrollable<Message>(std::move(list)).height(ui::Fill);
  // A short last page still gets the pager: its 50 items are fewer than a total of 250.
  if (app.library_total <= app.library_items.size()) return scrolled;
  return ui::column<Message>(pager(app), std::move(scrolled)).spacing(6).height(ui::Fill);
}

}  // namespace

El body(const App& app) {
  auto buttons = ui::dir_wrap<Message>(
                     pieces::small_button(i18n::t("titles.library_save"), Message::SaveToLibrary{}),
                     pieces::small_button(i18n::t("titles.library_folder"), Message::ChooseLibraryFolder{}),
                     pieces::small_button("⟳", Message::RefreshLibrary{}))
                     .spacing(4)
                     .line_spacing(4);
  return ui::column<Message>(pieces::label(media::path_display_text(app.settings.library_dir())),
                             std::move(buttons), entries(app))
      .spacing(8);
}

}  // namespace zelvan::titles::library
