#include "app/dialogs/settings/view.hpp"

#include <array>
#include <utility>

#include "app/dialogs/settings/tabs/tabs.hpp"
#include "app/dialogs/tab_button.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;

struct TabEntry {
  SettingsTab tab;
  std::string_view key;
};
constexpr std::array<TabEntry, 5> tab_entries{{{SettingsTab::Video, "studio.settings.tab_video"},
                                               {SettingsTab::Outputs, "studio.settings.tab_outputs"},
                                               {SettingsTab::Stingers, "studio.stingers"},
                                               {SettingsTab::Remote, "studio.settings.tab_remote"},
                                               {SettingsTab::Shortcuts, "studio.settings.tab_shortcuts"}}};

// Wraps when narrow; lines fill from the right in a right-to-left language.
El tab_row(SettingsTab shown) {
  std::vector<El> buttons;
  for (const auto& [tab, key] : tab_entries) buttons.push_back(tab_button(tab, shown, key, M::SettingsTabChosen{tab}));
  return ui::dir_wrap<M>(std::move(buttons)).spacing(4).line_spacing(4);
}

El footer() {
  return ui::row<M>(ui::horizontal_space(),
                    ui::button<M>(ui::text(i18n::t("common.cancel")))
                        .padding(ui::Padding(5, 10))
                        .style(ui::button_style::secondary)
                        .on_press(M::CloseDialog{}),
                    ui::button<M>(ui::text(i18n::t("common.apply")))
                        .padding(ui::Padding(5, 10))
                        .style(ui::button_style::primary)
                        .on_press(M::SettingsApply{}))
      .spacing(8);
}

El open_tab(const Studio& studio, const Dialog::Settings& dialog) {
  switch (dialog.tab) {
    case SettingsTab::Video: return settings::video_tab(dialog.edited);
    case SettingsTab::Outputs: return settings::outputs_tab(dialog);
    case SettingsTab::Stingers: return settings::stingers_tab(dialog.edited);
    case SettingsTab::Remote: return settings::remote_tab(studio, dialog);
    case SettingsTab::Shortcuts: return settings::shortcuts_tab(studio);
  }
  return ui::column<M>();
}

}  // namespace

El settings_body(const Studio& studio, const Dialog::Settings& dialog) {
  return ui::column<M>(tab_row(dialog.tab), open_tab(studio, dialog), footer()).spacing(12);
}

}  // namespace zelvan::studio::dialogs
