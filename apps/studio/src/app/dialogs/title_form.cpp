#include "app/dialogs/title_form.hpp"

#include <array>
#include <utility>
#include <vector>

#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;
using F = TitleField;
using Rgb = std::array<std::uint8_t, 3>;

struct LayoutChoice {
  media::TitleLayout layout;
  const char* key;
};
constexpr std::array<LayoutChoice, 3> layouts{{{media::TitleLayout::LowerThird, "studio.title.lower_third"},
                                               {media::TitleLayout::Centered, "studio.title.centered"},
                                               {media::TitleLayout::TopBanner, "studio.title.top"}}};
constexpr std::array<Rgb, 6> accents{
    {{47, 124, 246}, {224, 48, 58}, {34, 180, 90}, {240, 160, 32}, {160, 80, 220}, {255, 255, 255}}};
constexpr float swatch_size = 22;

El accent_swatch(const Rgb& rgb, bool current, const std::function<M(F)>& on_change) {
  const ui::Border border = current ? ui::Border{ui::white, 3, 11} : ui::Border{pieces::label_grey, 1, 11};
  const ui::ButtonStyle style{.background = ui::Color::rgb8(rgb[0], rgb[1], rgb[2]), .text_color = ui::black,
                              .border = border};
  return ui::button<M>(ui::space(swatch_size, swatch_size))
      .padding(ui::Padding(5, 10))
      .style([style](const ui::Theme&, ui::ButtonStatus) { return style; })
      .on_press(on_change(F::Accent{rgb}));
}

}  // namespace

El label(std::string_view key) { return ui::text(i18n::t(key)).size(12).color(pieces::label_grey); }

El title_editor(const media::TitleSpec& title, const std::function<M(F)>& on_change) {
  std::vector<El> layout_buttons;
  for (const auto& choice : layouts)
    layout_buttons.push_back(ui::button<M>(ui::text(i18n::t(choice.key)).size(12))
                                 .padding(ui::Padding(5, 10))
                                 .style(pieces::active_style(pieces::blue, title.layout == choice.layout))
                                 .on_press(on_change(F::Layout{choice.layout})));
  std::vector<El> swatches;
  for (const auto& rgb : accents) swatches.push_back(accent_swatch(rgb, title.accent_rgb == rgb, on_change));
  return ui::column<M>(label("studio.title.headline"),
                       ui::text_input<M>("", title.headline)
                           .padding(5)
                           .on_input([on_change](std::string text) { return on_change(F::Headline{std::move(text)}); }),
                       label("studio.title.subline"),
                       ui::text_input<M>("", title.subline)
                           .padding(5)
                           .on_input([on_change](std::string text) { return on_change(F::Subline{std::move(text)}); }),
                       ui::dir_row<M>(std::move(layout_buttons)).spacing(4),
                       ui::dir_row<M>(std::move(swatches)).spacing(6))
      .spacing(6);
}

void apply_title(media::TitleSpec& title, const TitleField& field) {
  field.visit(Overloaded{[&](const F::Headline& f) { title.headline = f.text; },
                         [&](const F::Subline& f) { title.subline = f.text; },
                         [&](const F::Layout& f) { title.layout = f.layout; },
                         [&](const F::Accent& f) { title.accent_rgb = f.rgb; }});
}

}  // namespace zelvan::studio::dialogs
