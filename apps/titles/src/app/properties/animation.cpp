// One of a layer's two animations: its kind, duration and delay. Every edit carries which of
// the two it changes.
#include "properties/parts.hpp"
#include "properties/view.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles {

// `out` picks the caption and the list's id and is copied into every callback, so each edit
// reaches the animation these controls were built for.
pieces::El properties::animation_controls(const std::vector<Choice<media::AnimKind>>& kinds, bool out,
                                          const media::Anim& anim) {
  using properties::edit_layer;
  // Stays empty when the list doesn't offer the layer's kind; the pick list then gets no current
  // entry.
  std::optional<Choice<media::AnimKind>> current;
  for (const auto& c : kinds)
    if (c.value == anim.kind) current = c;
  auto block =
      ui::column<Message>(pieces::label(i18n::t(out ? "titles.anim.out" : "titles.anim.in")),
                          ui::pick_list<Message>(
                              kinds, current, [](const Choice<media::AnimKind>& c) { return c.label; },
                              [out](const Choice<media::AnimKind>& c) {
                                return edit_layer(Edit::AnimKind{c.value, out});
                              })
                              .text_size(12)
                              .width(ui::Fill)
                              .id(out ? "anim-out" : "anim-in"))
          .spacing(4);
  // Without an animation there is no duration to set, so that slider goes away, while the delay
  // slider below stays. The range starts at 0.05, which keeps the slider from sending a duration
  // of 0.
  if (anim.kind != media::AnimKind::None)
    block.push(pieces::edit_slider(
        i18n::t("titles.anim.duration"), 0.05f, 3,
        [out](float v) {
          return Edit{Edit::AnimDuration{out, v}};
        },
        anim.duration, 0.05f));
  block.push(pieces::edit_slider(
      i18n::t("titles.anim.delay"), 0, 5,
      [out](float v) {
        return Edit{Edit::AnimDelay{out, v}};
      },
      anim.delay, 0.05f));
  return block;
}

}  // namespace zelvan::titles
