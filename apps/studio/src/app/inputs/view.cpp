#include "app/inputs/view.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <utility>
#include <vector>

#include "app/inputs/tile_text.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/image.hpp"
#include "zelvan/ui/shared.hpp"
#include "zelvan/ui/virtual_grid.hpp"

namespace zelvan::studio::inputs {

namespace {

using pieces::El;
using M = Message;

constexpr float tile_width = 238;
constexpr float thumb_width = 224;
constexpr float thumb_height = 126;
// The height of a tile with its switching and overlay rows and nothing more (a camera, a
// colour), in which texts take 1.3 lines of their size whatever the font: padding 2 × 6, the
// header 15.6, the thumbnail, the switching row 21.6 and the overlay row 18.3, 4 apart. The
// grid reckons the rows it does not build at this height.
constexpr float tile_height = 12 + 15.6f + 4 + thumb_height + 4 + 21.6f + 4 + 18.3f;

ui::Color border_color(const MixerState& state, std::uint64_t id) {
  if (state.program == id) return pieces::red;
  if (state.preview == id) return pieces::green;
  return pieces::neutral_border;
}

El header(std::size_t position, const InputInfo& input) {
  auto flat = [](std::string glyph, Message message) -> El {
    return ui::button<M>(ui::text(std::move(glyph)).size(12))
        .padding(ui::Padding(0, 4))
        .style(ui::button_style::text)
        .on_press(std::move(message));
  };
  // The blank keeps the number off the name on whichever side the name is.
  const std::string number = ui::right_to_left() ? fmt::format(" {}", position + 1) : fmt::format("{} ", position + 1);
  return ui::dir_row<M>(ui::text(number).size(12).color(pieces::label_grey),
                        ui::text(input.config.name).size(12).width(ui::Fill).align_x(pieces::leading()),
                        ui::text(status_marks(input.config)).size(11), flat("⚙", M::Edit{input.id}),
                        flat("✕", M::Remove{input.id}))
      .align_y(ui::Align::Center);
}

El sound_level(const InputInfo& input) {
  const float peak = std::clamp(std::max(input.level.first, input.level.second), 0.0f, 1.0f);
  return ui::container<M>(ui::column<M>(ui::text("🎤").size(34), ui::progress_bar(0, 1, peak).width(ui::Fill).height(6))
                              .spacing(8)
                              .align_x(ui::Align::Center))
      .center_y(ui::Fill);
}

El thumbnail_box(const Studio& studio, const InputInfo& input) {
  auto box = [](El content) {
    return ui::container<M>(std::move(content))
        .width(thumb_width)
        .height(thumb_height)
        .clip()
        .style(ui::ContainerStyle{.background = ui::black});
  };
  El framed = [&]() -> El {
    if (sound_only(input.config.kind)) return box(sound_level(input));
    if (const auto found = studio.thumbnails.find(input.id); found != studio.thumbnails.end())
      return box(ui::image(found->second).id("thumbnail"));  // own size, only ever scaled down
    return box(ui::text("…")).align_x(ui::Align::Center).align_y(ui::Align::Center);
  }();
  return ui::mouse_area<M>(std::move(framed)).on_press(M::Preview{input.id}).on_double_click(M::QuickPlay{input.id});
}

El switch_row(const Studio& studio, const InputInfo& input) {
  const bool on_program = studio.engine_state.program == input.id;
  return ui::dir_row<M>(
             pieces::tip(pieces::small_button(i18n::t("studio.preview_short"), M::Preview{input.id}),
                       i18n::t("studio.tip.to_preview")),
             pieces::tip(pieces::small_button(i18n::t("studio.go_live"), M::QuickPlay{input.id})
                           .style(pieces::active_style(pieces::red, on_program)),
                       i18n::t("studio.tip.quick_play")))
      .spacing(3);
}

El overlay_row(const Studio& studio, const InputInfo& input) {
  std::vector<El> buttons;
  for (std::size_t slot = 0; slot < slot_count; ++slot) {
    const auto& overlay = studio.engine_state.overlays[slot];
    const bool lit = overlay.on && overlay.input == input.id;
    buttons.push_back(pieces::tip(ui::button<M>(ui::text(std::to_string(slot + 1)).size(11))
                                    .padding(ui::Padding(2, 6))
                                    .style(pieces::active_style(pieces::amber, lit))
                                    .on_press(M::Overlay{slot, input.id}),
                                i18n::tf("studio.tip.overlay", {{"n", slot + 1}})));
  }
  return ui::dir_row<M>(std::move(buttons)).spacing(2);
}

El submix_sources(const InputInfo& input, const SubMix& submix) {
  std::vector<El> buttons;
  for (std::size_t i = 0; i < submix.sources.size(); ++i)
    buttons.push_back(ui::button<M>(ui::text(submix.sources[i]).size(10))
                          .padding(ui::Padding(2, 5))
                          .style(pieces::active_style(pieces::blue, submix.active == i))
                          .on_press(M::SubMixSelect{input.id, i}));
  return ui::dir_wrap<M>(std::move(buttons)).spacing(2).line_spacing(2);
}

El item_row(const InputInfo& input, const MediaInput::Item& item) {
  return ui::dir_row<M>(pieces::small_button("◀", M::Step{input.id, -1}),
                        ui::text(fmt::format("{} / {}", std::uint64_t(item.first) + 1, item.second)).size(12),
                        pieces::small_button("▶", M::Step{input.id, 1}))
      .spacing(6)
      .align_y(ui::Align::Center);
}

El transport_row(const InputInfo& input) {
  const std::uint64_t id = input.id;
  El play = input.playing ? pieces::small_button("⏸", M::Pause{id}) : pieces::small_button("▶", M::Play{id});
  return ui::dir_row<M>(std::move(play), pieces::small_button("⏮", M::Restart{id}),
                        ui::slider<M>(0, 1, played_fraction(input.position),
                                      [id](float value) { return M{M::Seek{id, value}}; })
                            .step(0.001f),
                        ui::text(remaining_time(input.position)).size(10).color(pieces::label_grey))
      .spacing(4)
      .align_y(ui::Align::Center);
}

El add_input_tile() {
  return ui::button<M>(ui::container<M>(ui::column<M>(ui::text("+").size(40),
                                                      ui::text(i18n::t("studio.add_input")).size(13))
                                            .spacing(4)
                                            .align_x(ui::Align::Center))
                           .center(ui::Fill))
      .width(150)
      .height(150)
      .padding(ui::Padding(5, 10))
      .style(ui::button_style::secondary)
      .on_press(M::OpenAddInput{});
}

}  // namespace

El input_tile(const Studio& studio, std::size_t position, const InputInfo& input) {
  auto column = ui::column<M>(header(position, input), thumbnail_box(studio, input)).spacing(4);
  if (!sound_only(input.config.kind)) {
    column.push(switch_row(studio, input));
    column.push(overlay_row(studio, input));
  }
  if (input.config.submix) column.push(submix_sources(input, *input.config.submix));
  if (input.item && input.item->second != 0) column.push(item_row(input, *input.item));
  if (has_transport(input.config.kind)) column.push(transport_row(input));
  if (input.error) column.push(ui::text(*input.error).size(10).color(pieces::red).width(thumb_width));
  const ui::Color border = border_color(studio.engine_state, input.id);
  return ui::container<M>(std::move(column))
      .width(tile_width)
      .padding(6)
      .style(ui::ContainerStyle{.background = pieces::block_background, .border = {border, 2, 6}})
      .id(fmt::format("input-{}", input.id));
}

El inputs_grid(const Studio& studio) {
  constexpr ui::GridSpec grid{
      .cell_width = tile_width, .cell_height = tile_height, .spacing = 8, .line_spacing = 8, .padding = ui::Padding(4)};
  const auto& inputs = studio.inputs;
  const auto tile = [&](std::size_t i) { return i < inputs.size() ? input_tile(studio, i, inputs[i]) : add_input_tile(); };
  const auto scrolled = [](ui::Viewport v) -> Message { return M::InputsScrolled{v}; };
  return ui::container<M>(ui::virtual_grid<M>(inputs.size() + 1, grid, studio.inputs_viewport, tile, scrolled)
                              .width(ui::Fill)
                              .height(ui::Fill)
                              .id("inputs-grid"))
      .width(ui::Fill)
      .height(ui::Fill)
      .style(ui::panel);
}

}  // namespace zelvan::studio::inputs
