// The Layers tab: up to four other inputs drawn over this one, each in a rectangle of its own.
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <utility>

#include "app/dialogs/edit_input/tabs/tabs.hpp"
#include "app/dialogs/title_form.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;
using E = EditField;

El rect_slider(const LayerConfig& layer, std::size_t index, std::size_t component, std::string_view key) {
  const float value = layer.rect[component];
  return slider_block({key, fmt::format("{:.0f}%", value * 100), 0, 1, 0.01f, value},
                      [layer, index, component](float v) {
                        LayerConfig copy = layer;
                        copy.rect[component] = v;
                        return edited(E::Layer{index, std::move(copy)});
                      });
}

El layer_card(const LayerConfig& layer, std::size_t index, const std::vector<std::string>& sources) {
  std::optional<std::string> selected;
  if (!layer.source.empty()) selected = layer.source;
  El header = ui::dir_row<M>(ui::text(fmt::format("{} {}", i18n::t("studio.edit.layer"), index + 1)).size(13),
                             ui::pick_list<M>(sources, selected,
                                              [layer, index](const std::string& name) {
                                                LayerConfig copy = layer;
                                                copy.source = name;
                                                return edited(E::Layer{index, std::move(copy)});
                                              })
                                 .placeholder(i18n::t("studio.edit.layer_source"))
                                 .padding(ui::Padding(5, 10))
                                 .text_size(12),
                             ui::button<M>(ui::text("✕"))
                                 .padding(ui::Padding(5, 10))
                                 .style(ui::button_style::text)
                                 .on_press(edited(E::LayerRemove{index})))
                  .spacing(8)
                  .align_y(ui::Align::Center);
  const auto pair = [&](std::size_t a, std::string_view ka, std::size_t b, std::string_view kb) -> El {
    return ui::dir_row<M>(rect_slider(layer, index, a, ka), rect_slider(layer, index, b, kb)).spacing(10);
  };
  return ui::container<M>(ui::column<M>(std::move(header), pair(0, "studio.edit.x", 1, "studio.edit.y"),
                                        pair(2, "studio.edit.width", 3, "studio.edit.height"))
                              .spacing(6))
      .padding(8)
      .width(ui::Fill)
      .style(ui::ContainerStyle{.background = pieces::block_background, .border = {.radius = 6}});
}

}  // namespace

El edit_layers(const Studio& studio, const InputConfig& draft) {
  const auto sources = picture_sources(studio, draft);
  auto column = ui::column<M>(label("studio.edit.layers_hint")).spacing(8);
  for (std::size_t i = 0; i < draft.layers.size(); ++i) column.push(layer_card(draft.layers[i], i, sources));
  // The translation already begins with "+ ".
  if (draft.layers.size() < max_input_layers)
    column.push(ui::button<M>(ui::text(i18n::t("studio.edit.layer_add")))
                    .padding(ui::Padding(5, 10))
                    .style(ui::button_style::secondary)
                    .on_press(edited(E::LayerAdd{})));
  return column;
}

}  // namespace zelvan::studio::dialogs
