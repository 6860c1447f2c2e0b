#include "app/dialogs/frame.hpp"

#include <algorithm>
#include <utility>

#include "app/dialogs/add_input/view.hpp"
#include "app/dialogs/edit_input/view.hpp"
#include "app/dialogs/quit/view.hpp"
#include "app/dialogs/stream/view.hpp"

#include "app/dialogs/settings/view.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {

namespace {

using pieces::El;
using M = Message;
using D = Dialog;

constexpr float card_max_height = 820;
constexpr float card_padding = 18;
constexpr ui::Color scrim_color = ui::black.with_alpha(0.55f);

}  // namespace

float card_width(const Dialog& dialog) {
  return dialog.visit(Overloaded{[](const D::AddInput&) { return 640.0f; },
                                 [](const D::EditInput&) { return 640.0f; },
                                 [](const D::Stream&) { return 680.0f; },
                                 [](const D::Settings&) { return 700.0f; },
                                 [](const D::QuitConfirm&) { return 420.0f; }});
}

std::string_view title_key(const Dialog& dialog) {
  return dialog.visit(Overloaded{
      [](const D::AddInput&) { return "studio.add_input"; },
      [](const D::EditInput&) { return "studio.edit_input"; },
      [](const D::Stream&) { return "studio.stream.settings"; },
      [](const D::Settings&) { return "studio.settings.title"; },
      [](const D::QuitConfirm& q) { return q.unsaved ? "common.save_changes" : "studio.quit.title"; }});
}

El frame(const Dialog& dialog, El body) {
  El header = ui::row<M>(ui::text(i18n::t(title_key(dialog))).size(18), ui::horizontal_space(),
                         ui::button<M>(ui::text("✕"))
                             .padding(ui::Padding(5, 10))
                             .style(ui::button_style::text)
                             .on_press(M::CloseDialog{}))
                  .padding(ui::Padding(0, pieces::scroll_bar_room, 0, 0))
                  .align_y(ui::Align::Center);
  // The body's scroll bar sits in the card's right padding, so the body is as wide as the title.
  // Presses on the card, its padding included, never reach the scrim.
  El card = ui::container<M>(ui::column<M>(std::move(header),
                                           pieces::scroll_area(std::move(body)).width(ui::Fill))
                                 .spacing(14))
                .width(card_width(dialog))
                .max_height(card_max_height)
                .padding(ui::Padding(card_padding, card_padding - pieces::scroll_bar_room, card_padding, card_padding))
                .style(ui::panel)
                .opaque()
                .id("dialog-card");
  El scrim = ui::mouse_area<M>(ui::container<M>(ui::space(ui::Shrink, ui::Shrink))
                                   .width(ui::Fill)
                                   .height(ui::Fill)
                                   .style(ui::ContainerStyle{.background = scrim_color}))
                 .on_press(M::CloseDialog{});
  return ui::stack<M>(std::move(scrim), ui::container<M>(std::move(card)).center(ui::Fill));
}

El dialog_layer(const Studio& studio, const Dialog& dialog) {
  if (const auto* settings = dialog.get_if<D::Settings>()) return frame(dialog, settings_body(studio, *settings));
  // Each dialog's body is its own feature's view; until they are placed the card is empty.
  if (const auto* add = dialog.get_if<D::AddInput>()) return frame(dialog, add_input_body(*add));
  if (const auto* edit = dialog.get_if<D::EditInput>()) return frame(dialog, edit_body(studio, *edit));
  if (dialog.is<D::Stream>()) return frame(dialog, stream_body(studio));
  if (const auto* quit = dialog.get_if<D::QuitConfirm>())
    return frame(dialog,
                 quit_body(quit->unsaved, std::ranges::any_of(studio.outputs, [](const OutputInfo& o) {
                             return o.status.active();
                           })));
  return frame(dialog, ui::column<M>());
}

}  // namespace zelvan::studio::dialogs
