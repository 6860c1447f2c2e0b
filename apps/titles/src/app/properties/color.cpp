// One colour of a layer: palette swatches, the hex field with the opacity in percent, and the
// opacity slider.
#include <fmt/format.h>
#include <algorithm>
#include <array>

#include "app.hpp"
#include "properties/parts.hpp"
#include "properties/view.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles {
namespace {

using pieces::El;
using properties::edit_layer;

// Packed as 0xRRGGBB without alpha, which each swatch takes from the current colour.
constexpr std::array<std::uint32_t, 10> palette = {0xFFFFFF, 0x141419, 0x101420, 0x2F7CF6, 0xD21E28,
                                                   0x22B45A, 0xF0A020, 0x9646E6, 0x00AAC8, 0x787882};

// The colour the target names on this layer; none where the layer has no such colour.
std::optional<media::Rgba> target_color(const media::LayerKind& kind, ColorTarget target) {
  // One generic lambda serves text, ticker and clock, which name their colours alike. The gradient
  // and border targets fall to the default, since these kinds have neither.
  auto text_colors = [target](const auto& k) -> std::optional<media::Rgba> {
    switch (target) {
      case ColorTarget::Main:
        return k.color;
      case ColorTarget::Outline:
        return k.style.outline_color;
      case ColorTarget::Shadow:
        return k.style.shadow_color;
      default:
        return std::nullopt;
    }
  };
  return std::visit(Overloaded{
                        [&](const media::kind::Text& k) { return text_colors(k); },
                        [&](const media::kind::Ticker& k) { return text_colors(k); },
                        [&](const media::kind::Clock& k) { return text_colors(k); },
                        [&](const media::kind::Rect& k) -> std::optional<media::Rgba> {
                          switch (target) {
                            case ColorTarget::Main:
                              return k.color;
                            case ColorTarget::Gradient:
                              // A rectangle's gradient is optional; while it has none there is no
                              // colour to edit, and color_controls shows nothing for this target.
                              if (k.gradient) return k.gradient->color;
                              return std::nullopt;
                            case ColorTarget::Border:
                              return k.border_color;
                            default:
                              return std::nullopt;
                          }
                        },
                        [](const media::kind::Image&) -> std::optional<media::Rgba> { return std::nullopt; },
                    },
                    kind);
}

// Round, filled with its colour whatever the pointer does; outlined in white when it is the
// current colour (alpha aside). Choosing it keeps the current alpha.
El swatch(std::uint32_t rgb, const media::Rgba& current, ColorTarget target) {
  // The casts keep the low eight bits of each shift: 0x2F7CF6 gives 0x2F, then 0x7C out of 0x2F7C,
  // then 0xF6.
  const media::Rgba colour{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), current[3]};
  // Only the first three channels are compared, so a half transparent colour still marks its
  // swatch.
  const bool chosen = std::equal(colour.begin(), colour.begin() + 3, current.begin());
  const ui::ButtonStyle look{
      .background = ui::Color::hex(rgb),
      .border = chosen ? ui::Border{ui::white, 3, 9} : ui::Border{pieces::caption_grey, 1, 9},
  };
  return ui::button<Message>(ui::space(18, 18))
      .padding(ui::Padding(5, 10))
      .style([look](const ui::Theme&, ui::ButtonStatus) { return look; })
      .on_press(edit_layer(Edit::Color{colour, target}))
      .id(fmt::format("#{:06x}", rgb));
}

El opacity_slider(const media::Rgba& current, ColorTarget target) {
  return ui::slider<Message>(0, 1, std::min(current[3] / 255.0f, 1.0f),
                             [current, target](float v) {
                               // The edit replaces the whole colour, so red, green and blue are
                               // copied from the current one and only the alpha changes.
                               media::Rgba colour = current;
                               // A slider at 0.2 gives 51. The clamp comes before the cast to
                               // eight bits, where 256 would wrap to 0 and turn an opaque colour
                               // transparent.
                               colour[3] = std::uint8_t(std::clamp(round_to<int>(v * 255.0f), 0, 255));
                               return edit_layer(Edit::Color{colour, target});
                             })
      .step(0.01f)
      .height(16)
      .id("opacity");
}

}  // namespace

El properties::color_controls(const App& app, const media::Layer& layer, ColorTarget target,
                              std::string caption) {
  // Swatches, hex field and slider are all built from this one colour and name the same target in
  // their messages, so each edits the colour it shows.
  const std::optional<media::Rgba> current = target_color(layer.kind, target);
  // Where the layer has no such colour the block takes no room, so callers can ask for a target
  // without checking the layer's kind first.
  if (!current) return ui::space(0, 0);
  std::vector<El> swatches;
  for (std::uint32_t rgb : palette) swatches.push_back(swatch(rgb, *current, target));
  // The hex field shows the text stored for this target, not one made from the colour. A half
  // typed "#2f7" can therefore stay in the field although it needn't match the current colour.
  const auto hex = app.hex_texts.find(target);
  auto hex_field = ui::text_input<Message>("#ffffff", hex == app.hex_texts.end() ? "" : hex->second)
                       .size(12)
                       .width(90)
                       .on_input([target](const std::string& text) {
                         // The text is sent as typed; nothing here checks that it is a colour.
                         return Message{Message::ColorHex{text, target}};
                       })
                       .id("hex");
  // Dividing by 2.55 maps 0 to 255 onto 0 to 100: 255 gives 100, and 128 gives 50.2, shown as 50.
  const std::string percent = fmt::format("{:.0f}", (*current)[3] / 2.55);
  return ui::column<Message>(
             pieces::label(std::move(caption)),
             ui::dir_wrap<Message>(std::move(swatches)).spacing(4).line_spacing(4),
             ui::dir_row<Message>(std::move(hex_field),
                                  pieces::label(i18n::tf("titles.opacity", {{"pct", percent}})))
                 .spacing(8)
                 .align_y(ui::Align::Center),
             opacity_slider(*current, target))
      .spacing(5);
}

}  // namespace zelvan::titles
