#include "library/view.hpp"

#include "app.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::library {
namespace {

using pieces::El;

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

El entries(const App& app) {
  if (app.library_items.empty())
    return pieces::label(i18n::t(app.library_loading ? "titles.loading" : "titles.library_empty"));
  auto list = ui::column<Message>().spacing(6);
  for (const Item& item : app.library_items)
    list.push(entry_button(item, app.path && *app.path == item.path));
  return ui::scrollable<Message>(std::move(list)).height(ui::Fill);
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
