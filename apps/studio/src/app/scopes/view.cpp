#include "app/scopes/view.hpp"

#include "app/scopes/scopes.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::studio::scopes {

namespace {

using M = Message;

pieces::El caption(std::string text) {
  return ui::text(std::move(text)).size(11).color(pieces::label_grey).width(ui::Fill).align_x(pieces::leading());
}

}  // namespace

pieces::El view(const Studio& studio) {
  if (!studio.waveform || !studio.vectorscope) return ui::text("…");
  const float side = static_cast<float>(vectorscope_size);
  pieces::El pictures =
      ui::column<M>(
          caption(i18n::t("studio.scopes.waveform")),
          ui::image(*studio.waveform).content_fit(ui::ContentFit::FillWidth).width(ui::Fill).id("waveform"),
          caption(i18n::t("studio.scopes.vectorscope")),
          ui::container<M>(ui::image(*studio.vectorscope).width(side).height(side).id("vectorscope")).center_x(ui::Fill))
          .spacing(4)
          .width(ui::Fill);
  // Both pictures keep their sizes; a panel too short for them scrolls.
  return ui::scrollable<M>(std::move(pictures)).width(ui::Fill).height(ui::Fill);
}

}  // namespace zelvan::studio::scopes
