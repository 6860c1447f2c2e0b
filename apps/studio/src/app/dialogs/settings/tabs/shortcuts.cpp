// The Shortcuts tab: every action of the catalogue with its live key and MIDI bindings, a
// Learn button and a clear button. Learning and clearing act on the live settings at once.
#include <fmt/format.h>

#include "app/dialogs/settings/tabs/tabs.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs::settings {
namespace {

using pieces::El;
using M = Message;

constexpr float list_height = 420;

// The keys first, then the MIDI events with their piano mark, each list in its stored order.
std::string binding_text(const AppSettings& settings, const Action& action) {
  std::string text;
  const auto add = [&](std::string_view name, bool midi) {
    if (!text.empty()) text += " · ";
    text += midi ? fmt::format("🎹 {}", name) : std::string(name);
  };
  for (const auto& [name, bound] : settings.shortcuts)
    if (bound == action) add(name, false);
  for (const auto& [name, bound] : settings.midi)
    if (bound == action) add(name, true);
  return text;
}

// `learn` is the Learn button's text, looked up once for all rows.
El action_row(const Studio& studio, const Action& action, const std::string& learn) {
  const bool learning = studio.learn == action;
  std::string bindings = binding_text(studio.settings, action);
  const bool bound = !bindings.empty();
  auto shown = learning ? ui::text(i18n::t("studio.shortcuts.press")).size(12).color(pieces::amber)
                        : ui::text(std::move(bindings)).size(12).color(pieces::label_grey);
  return ui::dir_row<M>(ui::text(action.label()).size(12).width(ui::FillPortion(3)),
                        std::move(shown).width(ui::FillPortion(3)),
                        ui::button<M>(ui::text(learn).size(11))
                            .padding(ui::Padding(5, 10))
                            .style(pieces::active_style(pieces::amber, learning))
                            .on_press(M::LearnShortcut{action}),
                        ui::button<M>(ui::text("✕").size(11))
                            .padding(ui::Padding(5, 10))
                            .style(ui::button_style::text)
                            .on_press_maybe(bound ? std::optional<M>(M::ClearShortcuts{action}) : std::nullopt))
      .spacing(6)
      .align_y(ui::Align::Center);
}

}  // namespace

El shortcuts_tab(const Studio& studio) {
  static const std::vector<Action> catalogue = Action::catalogue();
  const std::string learn = i18n::t("studio.shortcuts.learn");
  auto rows = ui::column<M>().spacing(4);
  for (const Action& action : catalogue) rows.push(action_row(studio, action, learn));
  const std::string last_midi = studio.last_midi.value_or("—");
  return ui::column<M>(label("studio.shortcuts.hint"),
                       ui::text(i18n::tf("studio.shortcuts.last_midi", {{"msg", last_midi}})).size(11).color(pieces::label_grey),
                       pieces::scroll_area(std::move(rows))
                           .width(ui::Fill)
                           .height(list_height))
      .spacing(8);
}

}  // namespace zelvan::studio::dialogs::settings
