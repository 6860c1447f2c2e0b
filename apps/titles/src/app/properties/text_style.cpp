// The text style block of Text, Ticker and Clock layers: font, size, weight and case, wrapping,
// vertical position, spacing, colour, outline and shadow.
#include "app.hpp"
#include "properties/parts.hpp"
#include "properties/view.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles {
namespace {

using pieces::El;
using properties::edit_layer;

// What the three text kinds share, read from whichever the layer is.
struct Styled {
  float size = 0;
  bool bold = false;
  bool shadow = false;
  const media::TextStyle* style = nullptr;
  bool text_kind = false;  // only Text layers wrap
};

std::optional<Styled> styled(const media::LayerKind& kind) {
  return std::visit(Overloaded{
                        [](const media::kind::Text& k) {
                          return std::optional(Styled{k.size, k.bold, k.shadow, &k.style, true});
                        },
                        [](const media::kind::Ticker& k) {
                          return std::optional(Styled{k.size, k.bold, k.shadow, &k.style, false});
                        },
                        [](const media::kind::Clock& k) {
                          return std::optional(Styled{k.size, k.bold, k.shadow, &k.style, false});
                        },
                        [](const auto&) { return std::optional<Styled>(); },
                    },
                    kind);
}

// The installed families after the default entry. The options are the families' names, the
// default one empty, so the translated label is never what gets stored.
El font_list(const std::vector<std::string>& fonts, const std::string& current) {
  std::vector<std::string> families{""};
  families.insert(families.end(), fonts.begin(), fonts.end());
  return ui::pick_list<Message>(
             std::move(families), std::optional(current),
             [default_label = i18n::t("titles.font_default")](const std::string& family) {
               return family.empty() ? default_label : family;
             },
             [](const std::string& family) { return edit_layer(Edit::Font{family}); })
      .text_size(12)
      .width(ui::Fill)
      .id("font");
}

El check(std::string_view key, bool on, float text_size, Edit (*make)(bool)) {
  return ui::checkbox<Message>(i18n::t(key), on).text_size(text_size).on_toggle([make](bool state) {
    return edit_layer(make(state));
  });
}

El shadow_offsets(const std::array<float, 2>& offset) {
  auto box = [](El slider) { return ui::container<Message>(std::move(slider)).width(ui::Fill); };
  return ui::dir_row<Message>(box(pieces::edit_slider(
                                  i18n::t("titles.shadow_x"), -30, 30,
                                  [](float v) { return Edit{Edit::ShadowX{v}}; }, offset[0], 1)),
                              box(pieces::edit_slider(
                                  i18n::t("titles.shadow_y"), -30, 30,
                                  [](float v) { return Edit{Edit::ShadowY{v}}; }, offset[1], 1)))
      .spacing(8);
}

}  // namespace

El properties::text_style_controls(const App& app, const media::Layer& layer) {
  const std::optional<Styled> s = styled(layer.kind);
  if (!s) return ui::space(0, 0);
  const media::TextStyle& style = *s->style;
  auto block = ui::column<Message>().spacing(6);
  block.push(pieces::label(i18n::t("titles.font")));
  block.push(font_list(app.fonts, style.font));
  block.push(pieces::edit_slider(
      i18n::t("titles.size"), 12, 220, [](float v) { return Edit{Edit::Size{v}}; }, s->size, 1));
  block.push(
      ui::dir_wrap<Message>(
          check("titles.bold", s->bold, 12, [](bool on) { return Edit{Edit::Bold{on}}; }),
          check("titles.italic", style.italic, 12, [](bool on) { return Edit{Edit::Italic{on}}; }),
          check("titles.uppercase", style.uppercase, 12, [](bool on) { return Edit{Edit::Uppercase{on}}; }))
          .spacing(10)
          .line_spacing(4));
  if (s->text_kind) {
    block.push(check("titles.wrap", style.wrap, 12, [](bool on) { return Edit{Edit::Wrap{on}}; }));
    if (style.wrap)
      block.push(pieces::edit_slider(
          i18n::t("titles.line_height"), 0.7f, 2.5f, [](float v) { return Edit{Edit::LineHeight{v}}; },
          style.line_height, 0.05f));
  }
  block.push(pieces::label(i18n::t("titles.valign")));
  block.push(properties::align_toggles({"titles.valign.top", "titles.valign.middle", "titles.valign.bottom"},
                                       style.valign, [](media::Align a) { return Edit{Edit::Valign{a}}; }));
  block.push(pieces::edit_slider(
      i18n::t("titles.letter_spacing"), -10, 60, [](float v) { return Edit{Edit::LetterSpacing{v}}; },
      style.letter_spacing, 1));
  block.push(properties::color_controls(app, layer, ColorTarget::Main, i18n::t("titles.color")));
  block.push(ui::text(i18n::t("titles.outline")).size(13));
  block.push(pieces::edit_slider(
      i18n::t("titles.outline_width"), 0, 20, [](float v) { return Edit{Edit::Outline{v}}; }, style.outline,
      0.5f));
  if (style.outline > 0)
    block.push(properties::color_controls(app, layer, ColorTarget::Outline, i18n::t("titles.outline_color")));
  block.push(check("titles.shadow", s->shadow, 13, [](bool on) { return Edit{Edit::Shadow{on}}; }));
  if (s->shadow) {
    block.push(shadow_offsets(style.shadow_offset));
    block.push(pieces::edit_slider(
        i18n::t("titles.shadow_blur"), 0, 40, [](float v) { return Edit{Edit::ShadowBlur{v}}; },
        style.shadow_blur, 1));
    block.push(properties::color_controls(app, layer, ColorTarget::Shadow, i18n::t("titles.shadow_color")));
  }
  return block;
}

}  // namespace zelvan::titles
