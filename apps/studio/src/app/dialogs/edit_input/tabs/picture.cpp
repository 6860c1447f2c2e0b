// The Picture tab: chroma key, colour correction with its LUT, blur, the virtual camera move
// and crop. Every control sends the whole effects record with one value changed.
#include <array>
#include <fmt/format.h>
#include <utility>

#include "app/dialogs/edit_input/tabs/tabs.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;
using E = EditField;
using Rgb = std::array<std::uint8_t, 3>;

constexpr Rgb green_screen{0, 177, 64};
constexpr Rgb blue_screen{0, 71, 187};

std::string pct(float v) { return fmt::format("{:.0f}%", v * 100); }
std::string signed2(float v) { return fmt::format("{:+.2f}", v); }
std::string decimals2(float v) { return fmt::format("{:.2f}", v); }

// A slider over one value of the record: `set` writes the moved value into a copy.
template <class Set>
El slider(const Effects& fx, std::string_view key, float min, float max, float value, std::string text, Set set) {
  return slider_block({key, std::move(text), min, max, 0.01f, value}, [fx, set](float v) {
    Effects copy = fx;
    set(copy, v);
    return edited(E::Effects{std::move(copy)});
  });
}

El heading(std::string_view key) { return ui::text(i18n::t(key)).size(14); }

El pair(El first, El second) { return ui::dir_row<M>(std::move(first), std::move(second)).spacing(10); }

Message with(const Effects& fx, const std::function<void(Effects&)>& change) {
  Effects copy = fx;
  change(copy);
  return edited(E::Effects{std::move(copy)});
}

El key_button(const Effects& fx, const Rgb& color, std::string_view key) {
  const bool lit = fx.chroma.enabled && fx.chroma.color == color;
  return choice_button(i18n::t(key), lit, with(fx, [color](Effects& e) {
                         e.chroma.color = color;
                         e.chroma.enabled = true;
                       }));
}

// The file's name as text, invalid UTF-8 replaced; empty when the path ends in no file name.
std::string lut_name(const std::filesystem::path& path) {
  const auto name = path.filename();
  if (name.empty() || name == "." || name == "..") return {};
  const std::string bytes = name.string();
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = utf8::sequence_length(bytes, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes, i, n);
      i += n;
    }
  }
  return out;
}

El lut_row(const Effects& fx) {
  const std::string shown = fx.lut ? lut_name(*fx.lut) : i18n::t("studio.fx.no_lut");
  return ui::dir_row<M>(ui::text(shown).size(12),
                        ui::button<M>(ui::text(i18n::t("studio.fx.choose_lut")).size(12))
                            .padding(ui::Padding(5, 10))
                            .style(ui::button_style::secondary)
                            .on_press(M::PickLut{}),
                        ui::button<M>(ui::text("✕"))
                            .padding(ui::Padding(5, 10))
                            .style(ui::button_style::text)
                            .on_press(with(fx, [](Effects& e) { e.lut.reset(); })))
      .spacing(8)
      .align_y(ui::Align::Center);
}

El chroma_section(const Effects& fx) {
  const auto& k = fx.chroma;
  return ui::column<M>(
             heading("studio.fx.chroma"),
             ui::dir_row<M>(ui::checkbox<M>(i18n::t("studio.fx.enable"), k.enabled)
                                .on_toggle([fx](bool) { return with(fx, [](Effects& e) { e.chroma.enabled = !e.chroma.enabled; }); }),
                            ui::dir_row<M>(key_button(fx, green_screen, "studio.fx.green"),
                                           key_button(fx, blue_screen, "studio.fx.blue"))
                                .spacing(4))
                 .spacing(12)
                 .align_y(ui::Align::Center),
             slider(fx, "studio.fx.similarity", 0, 1, k.similarity, pct(k.similarity),
                    [](Effects& e, float v) { e.chroma.similarity = v; }),
             slider(fx, "studio.fx.smoothness", 0, 1, k.smoothness, pct(k.smoothness),
                    [](Effects& e, float v) { e.chroma.smoothness = v; }),
             slider(fx, "studio.fx.spill", 0, 1, k.spill, pct(k.spill), [](Effects& e, float v) { e.chroma.spill = v; }))
      .spacing(8);
}

El color_section(const Effects& fx) {
  const auto& c = fx.color;
  const float warmth = c.gain[0] - c.gain[2];
  return ui::column<M>(
             heading("studio.fx.color"),
             ui::checkbox<M>(i18n::t("studio.fx.enable"), c.enabled)
                 .on_toggle([fx](bool) { return with(fx, [](Effects& e) { e.color.enabled = !e.color.enabled; }); }),
             slider(fx, "studio.fx.brightness", -0.5f, 0.5f, c.brightness, signed2(c.brightness),
                    [](Effects& e, float v) { e.color.brightness = v; }),
             slider(fx, "studio.fx.contrast", 0, 2, c.contrast, decimals2(c.contrast),
                    [](Effects& e, float v) { e.color.contrast = v; }),
             slider(fx, "studio.fx.saturation", 0, 2, c.saturation, decimals2(c.saturation),
                    [](Effects& e, float v) { e.color.saturation = v; }),
             slider(fx, "studio.fx.gamma", 0.2f, 3, c.gamma, decimals2(c.gamma),
                    [](Effects& e, float v) { e.color.gamma = v; }),
             slider(fx, "studio.fx.warmth", -0.5f, 0.5f, warmth, signed2(warmth),
                    [](Effects& e, float w) {
                      e.color.gain[0] = 1 + w / 2;
                      e.color.gain[2] = 1 - w / 2;
                    }),
             lut_row(fx))
      .spacing(8);
}

El move_and_crop(const Effects& fx) {
  const auto& v = fx.view;
  const auto crop = [&](std::string_view key, std::size_t i) {
    return slider(fx, key, 0, 0.45f, v.crop[i], pct(v.crop[i]), [i](Effects& e, float x) { e.view.crop[i] = x; });
  };
  return ui::column<M>(
             heading("studio.fx.blur"),
             slider(fx, "studio.fx.blur_radius", 0, 40, fx.blur, fmt::format("{:.0f} px", fx.blur),
                    [](Effects& e, float x) { e.blur = x; }),
             heading("studio.fx.ptz"),
             slider(fx, "studio.fx.zoom", 1, 4, v.zoom, fmt::format("{:.1f}×", v.zoom),
                    [](Effects& e, float x) { e.view.zoom = x; }),
             pair(slider(fx, "studio.fx.pan", 0, 1, v.x, pct(v.x), [](Effects& e, float x) { e.view.x = x; }),
                  slider(fx, "studio.fx.tilt", 0, 1, v.y, pct(v.y), [](Effects& e, float x) { e.view.y = x; })),
             heading("studio.fx.crop"),
             // The record keeps left, top, right, bottom.
             pair(crop("studio.fx.left", 0), crop("studio.fx.right", 2)),
             pair(crop("studio.fx.top", 1), crop("studio.fx.bottom", 3)))
      .spacing(8);
}

}  // namespace

El edit_picture(const Effects& fx) {
  return ui::column<M>(chroma_section(fx), color_section(fx), move_and_crop(fx),
                       ui::button<M>(ui::text(i18n::t("studio.fx.reset")).size(12))
                           .padding(ui::Padding(5, 10))
                           .style(ui::button_style::secondary)
                           .on_press(edited(E::Effects{Effects{}})))
      .spacing(8);
}

}  // namespace zelvan::studio::dialogs
