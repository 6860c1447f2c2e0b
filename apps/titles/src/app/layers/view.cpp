#include "layers/view.hpp"

#include "app.hpp"
#include "ops/selection.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::layers {
namespace {

using pieces::El;

const char* glyph(const media::LayerKind& kind) {
  constexpr const char* glyphs[] = {"T", "▭", "🖼", "⇠", "◷"};
  return glyphs[kind.index()];
}

El add_button(std::string_view key, Message message) {
  return pieces::small_button("+ " + i18n::t(key), std::move(message));
}

El flat_button(std::string text, ui::Padding padding, Message message) {
  return ui::button<Message>(ui::text(std::move(text)).size(11))
      .style(ui::button_style::text)
      .padding(padding)
      .on_press(std::move(message));
}

El layer_row(const media::Layer& layer, std::size_t i, bool selected) {
  const ui::Padding arrow(0, 3);
  auto row = ui::dir_row<Message>(
                 flat_button(layer.visible ? "👁" : "–", ui::Padding(0, 2), Message::ToggleVisible{i}),
                 ui::text(glyph(layer.kind)).size(13),
                 ui::text(layer.name)
                     .size(12)
                     .width(ui::Fill)
                     .align_x(ui::right_to_left() ? ui::Align::End : ui::Align::Start),
                 flat_button("↑", arrow, Message::RaiseLayer{i}), flat_button("↓", arrow, Message::LowerLayer{i}),
                 flat_button("✕", arrow, Message::DeleteLayer{i}))
                 .spacing(4)
                 .align_y(ui::Align::Center);
  return ui::button<Message>(std::move(row))
      .width(ui::Fill)
      .padding(ui::Padding(4, 6))
      .style(selected ? ui::button_style::primary : ui::button_style::secondary)
      .on_press(Message::Select{i});
}

}  // namespace

El body(const App& app) {
  auto add = ui::dir_wrap<Message>(
                 add_button("titles.text", Message::AddText{}), add_button("titles.shape", Message::AddRect{}),
                 add_button("titles.image", Message::AddImage{}), add_button("titles.ticker", Message::AddTicker{}),
                 add_button("titles.clock", Message::AddClock{}))
                 .spacing(4)
                 .line_spacing(4);
  auto rows = ui::column<Message>().spacing(4);
  const auto selected = layers::selected_index(app);
  for (std::size_t i = app.tmpl.layers.size(); i-- > 0;)
    rows.push(layer_row(app.tmpl.layers[i], i, selected == i));
  return ui::column<Message>(std::move(add), ui::scrollable<Message>(std::move(rows)).height(ui::Fill))
      .spacing(8);
}

}  // namespace zelvan::titles::layers
