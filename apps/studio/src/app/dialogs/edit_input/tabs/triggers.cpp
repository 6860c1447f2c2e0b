// The Triggers tab: the actions run when the input goes on air, leaves it or ends, and the
// editor that composes a new one from a moment and an action.
#include <array>
#include <utility>
#include <vector>

#include "app/dialogs/edit_input/tabs/tabs.hpp"
#include "app/dialogs/title_form.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;
using E = EditField;

struct Moment {
  TriggerWhen when;
  const char* key;
};
constexpr std::array<Moment, 3> moments{{{TriggerWhen::Live, "studio.trigger.on_live"},
                                         {TriggerWhen::Off, "studio.trigger.on_off"},
                                         {TriggerWhen::End, "studio.trigger.on_end"}}};

El trigger_list(const Moment& moment, const std::vector<Action>& actions) {
  auto column = ui::column<M>(ui::text(i18n::t(moment.key)).size(13)).spacing(4);
  for (std::size_t i = 0; i < actions.size(); ++i)
    column.push(ui::dir_row<M>(ui::text(actions[i].label()).size(12),
                               ui::button<M>(ui::text("✕").size(11))
                                   .padding(ui::Padding(5, 10))
                                   .style(ui::button_style::text)
                                   .on_press(edited(E::TriggerRemove{moment.when, i})))
                    .align_y(ui::Align::Center));
  return column;
}

El trigger_editor(const PendingTrigger& pending) {
  const TriggerWhen shown = pending ? pending->first : TriggerWhen::Live;
  const Action action = pending ? pending->second : Action{Action::ToggleRecord{}};
  std::vector<El> moment_buttons;
  for (const auto& moment : moments)
    moment_buttons.push_back(
        choice_button(i18n::t(moment.key), moment.when == shown, edited(E::TriggerDraft{moment.when, action}), 11));

  const auto catalogue = Action::catalogue();
  std::vector<std::string> labels;
  labels.reserve(catalogue.size());
  for (const auto& entry : catalogue) labels.push_back(entry.label());
  std::optional<std::string> selected;
  if (pending) selected = pending->second.label();
  auto choose = [catalogue, labels, shown](const std::string& chosen) {
    Action picked = Action::Cut{};
    for (std::size_t i = 0; i < labels.size(); ++i)
      if (labels[i] == chosen) {
        picked = catalogue[i];
        break;
      }
    return edited(E::TriggerDraft{shown, picked});
  };
  std::optional<Message> add;
  if (pending) add = edited(E::TriggerAdd{});
  return ui::container<M>(
             ui::column<M>(ui::dir_wrap<M>(std::move(moment_buttons)).spacing(4).line_spacing(4),
                           ui::dir_row<M>(ui::pick_list<M>(std::move(labels), std::move(selected), std::move(choose))
                                              .placeholder(i18n::t("studio.trigger.choose"))
                                              .padding(ui::Padding(5, 10))
                                              .text_size(12),
                                          ui::button<M>(ui::text(i18n::t("common.add")))
                                              .padding(ui::Padding(5, 10))
                                              .style(ui::button_style::primary)
                                              .on_press_maybe(std::move(add)))
                               .spacing(6))
                 .spacing(6))
      .padding(8)
      .width(ui::Fill)
      .style(ui::ContainerStyle{.background = pieces::block_background});
}

}  // namespace

El edit_triggers(const Triggers& triggers, const PendingTrigger& pending) {
  auto column = ui::column<M>(label("studio.trigger.hint")).spacing(10);
  for (const auto& moment : moments) column.push(trigger_list(moment, triggers_of(triggers, moment.when)));
  column.push(trigger_editor(pending));
  return column;
}

}  // namespace zelvan::studio::dialogs
