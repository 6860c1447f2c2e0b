#include "app/dialogs/edit_input/view.hpp"

#include <array>
#include <utility>
#include <vector>

#include "app/dialogs/edit_input/tabs/tabs.hpp"
#include "app/dialogs/tab_button.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;

struct TabChoice {
  EditTab tab;
  const char* key;
};
constexpr std::array<TabChoice, 5> tabs{{{EditTab::General, "studio.edit.tab_general"},
                                         {EditTab::Picture, "studio.edit.tab_picture"},
                                         {EditTab::Sound, "studio.edit.tab_sound"},
                                         {EditTab::Layers, "studio.edit.tab_layers"},
                                         {EditTab::Triggers, "studio.edit.tab_triggers"}}};

El tab_row(EditTab shown) {
  std::vector<El> buttons;
  for (const auto& choice : tabs) buttons.push_back(tab_button(choice.tab, shown, choice.key, M::EditTabChosen{choice.tab}));
  return ui::dir_wrap<M>(std::move(buttons)).spacing(4).line_spacing(4);
}

El open_tab(const Studio& studio, const Dialog::EditInput& dialog) {
  const InputConfig& draft = dialog.config;
  switch (dialog.tab) {
    case EditTab::General: return edit_general(studio, dialog);
    case EditTab::Picture: return edit_picture(draft.effects);
    case EditTab::Sound: return edit_sound(draft.audio_fx, draft.buses);
    case EditTab::Layers: return edit_layers(studio, draft);
    case EditTab::Triggers: return edit_triggers(draft.triggers, dialog.new_trigger);
  }
  return ui::column<M>();
}

El button_row() {
  return ui::dir_row<M>(ui::horizontal_space(),
                        ui::button<M>(ui::text(i18n::t("common.cancel")))
                            .padding(ui::Padding(5, 10))
                            .style(ui::button_style::secondary)
                            .on_press(M::CloseDialog{}),
                        ui::button<M>(ui::text(i18n::t("common.save")))
                            .padding(ui::Padding(5, 10))
                            .style(ui::button_style::primary)
                            .on_press(M::EditSave{}))
      .spacing(8);
}

}  // namespace

El edit_body(const Studio& studio, const Dialog::EditInput& dialog) {
  // Clear of the card's scrollbar, which would cover the texts at the right.
  return ui::column<M>(tab_row(dialog.tab), open_tab(studio, dialog), button_row())
      .spacing(12)
      .padding(ui::Padding(0, 14, 0, 0));
}

}  // namespace zelvan::studio::dialogs
