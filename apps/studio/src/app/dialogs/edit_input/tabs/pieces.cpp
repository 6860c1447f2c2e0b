#include <utility>

#include "app/dialogs/edit_input/tabs/tabs.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {

using pieces::El;
using M = Message;

El slider_block(SliderSpec spec, std::function<Message(float)> on_change) {
  return ui::column<M>(ui::dir_row<M>(ui::text(i18n::t(spec.key)).size(12).width(ui::Fill).align_x(pieces::leading()),
                                      ui::text(std::move(spec.value_text)).size(11).color(pieces::label_grey)),
                       ui::slider<M>(spec.min, spec.max, clamp_or_low(spec.value, spec.min, spec.max),
                                     std::move(on_change))
                           .step(spec.step)
                           .height(16))
      .spacing(2)
      .width(ui::Fill);
}

std::vector<std::string> picture_sources(const Studio& studio, const InputConfig& draft) {
  std::vector<std::string> names;
  for (const auto& input : studio.inputs)
    if (input.config.name != draft.name && !sound_only(input.config.kind)) names.push_back(input.config.name);
  return names;
}

El choice_button(std::string label, bool lit, Message message, float text_size) {
  return ui::button<M>(ui::text(std::move(label)).size(text_size))
      .padding(ui::Padding(5, 10))
      .style(pieces::active_style(pieces::blue, lit))
      .on_press(std::move(message));
}

}  // namespace zelvan::studio::dialogs
