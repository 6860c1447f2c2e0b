// The Layer tab: the selected layer's name, bounds, the block of its kind and its animations.
#include "properties/view.hpp"

#include <array>

#include "properties/parts.hpp"
#include "properties/typed_numbers.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles::properties {

El captioned(std::string caption, El field) {
  return ui::column<Message>(pieces::label(std::move(caption)), std::move(field)).spacing(2);
}

El field_block(const std::string& field, std::string_view placeholder_key) {
  return captioned(i18n::t("titles.field_name"),
                   text_field(i18n::t(placeholder_key), field, text_edit<Edit::Field>));
}

El align_toggles(const std::array<std::string_view, 3>& keys, media::Align current,
                 Edit (*make)(media::Align)) {
  auto toggle = [&](std::size_t i) {
    const auto align = static_cast<media::Align>(i);
    return pieces::toggle_button(i18n::t(keys[i]), current == align, edit_layer(make(align)));
  };
  return ui::dir_wrap<Message>(toggle(0), toggle(1), toggle(2)).spacing(4).line_spacing(4);
}

El align_row(media::Align current) {
  return align_toggles({"titles.align.start", "titles.align.center", "titles.align.end"}, current,
                       [](media::Align a) { return Edit{Edit::Align{a}}; });
}

namespace {

// One coordinate: its capital letter over a field showing it rounded. The typing stays while it
// stands for the value the handler keeps (widths and heights at least 1).
El bounds_field(std::size_t layer, char letter, float value) {
  const char capital[] = {char(letter - 'a' + 'A'), '\0'};
  auto field = text_field("", whole_text(value),
                          [layer, letter](const std::string& text) {
                            return Message{Message::BoundsText{layer, text, letter}};
                          })
                   .reads_as([letter](const std::string& typed, const std::string& shown) {
                     const std::optional<float> read = read_decimal(typed);
                     if (!read) return false;
                     const float kept = letter == 'w' || letter == 'h' ? nan_max(*read, 1.0f) : *read;
                     return whole_text(kept) == shown;
                   })
                   .id(std::string(1, letter));
  return ui::column<Message>(pieces::label(capital), std::move(field)).spacing(2).width(ui::Fill);
}

El bounds_row(std::size_t layer, const media::Box2& b) {
  return ui::dir_row<Message>(bounds_field(layer, 'x', b.x), bounds_field(layer, 'y', b.y),
                              bounds_field(layer, 'w', b.w), bounds_field(layer, 'h', b.h))
      .spacing(4);
}

El text_block(const App& app, const media::Layer& layer, const media::kind::Text& text) {
  return ui::column<Message>(
             field_block(text.field, "titles.field_none"),
             captioned(i18n::t("titles.text_value"), text_field("", text.text, text_edit<Edit::Text>)),
             align_row(text.align), text_style_controls(app, layer))
      .spacing(8);
}

El rect_block(const App& app, const media::Layer& layer, const media::kind::Rect& rect) {
  auto block = ui::column<Message>().spacing(8);
  block.push(
      ui::checkbox<Message>(i18n::t("titles.ellipse"), rect.ellipse).text_size(12).on_toggle([](bool on) {
        return edit_layer(Edit::Ellipse{on});
      }));
  if (!rect.ellipse)
    block.push(pieces::edit_slider(
        i18n::t("titles.corner_radius"), 0, 200, [](float v) { return Edit{Edit::Radius{v}}; }, rect.radius,
        1));
  block.push(color_controls(app, layer, ColorTarget::Main, i18n::t("titles.color")));
  block.push(ui::checkbox<Message>(i18n::t("titles.gradient"), rect.gradient.has_value())
                 .text_size(12)
                 .on_toggle([](bool on) { return edit_layer(Edit::Gradient{on}); }));
  if (rect.gradient) {
    block.push(color_controls(app, layer, ColorTarget::Gradient, i18n::t("titles.gradient_color")));
    block.push(pieces::edit_slider(
        i18n::t("titles.gradient_angle"), 0, 360, [](float v) { return Edit{Edit::GradientAngle{v}}; },
        rect.gradient->angle, 5));
  }
  block.push(pieces::edit_slider(
      i18n::t("titles.border"), 0, 40, [](float v) { return Edit{Edit::Border{v}}; }, rect.border, 1));
  if (rect.border > 0)
    block.push(color_controls(app, layer, ColorTarget::Border, i18n::t("titles.border_color")));
  return block;
}

El image_block(const media::kind::Image& image) {
  return ui::column<Message>(pieces::label(media::path_display_text(image.path)),
                             pieces::small_button(i18n::t("titles.change_image"), Message::ChangeImage{}),
                             pieces::edit_slider(
                                 i18n::t("titles.image_opacity"), 0, 1,
                                 [](float v) { return Edit{Edit::Opacity{v}}; }, image.opacity, 0.01f),
                             field_block(image.field, "titles.image_field_hint"))
      .spacing(8);
}

El ticker_block(const App& app, const media::Layer& layer, const media::kind::Ticker& ticker) {
  auto direction = [&ticker](std::string_view key, media::TickerDirection d) {
    return pieces::toggle_button(i18n::t(key), ticker.direction == d, edit_layer(Edit::Direction{d}));
  };
  return ui::column<Message>(
             field_block(ticker.field, "titles.field_none"),
             captioned(i18n::t("titles.ticker_items"),
                       text_field(i18n::t("titles.ticker_items_hint"), ticker.text, text_edit<Edit::Text>)),
             pieces::edit_slider(
                 i18n::t("titles.ticker_speed"), 20, 800, [](float v) { return Edit{Edit::Speed{v}}; },
                 ticker.speed, 5),
             captioned(i18n::t("titles.ticker_separator"),
                       text_field("", ticker.separator, text_edit<Edit::Separator>)),
             ui::dir_row<Message>(direction("titles.ticker_left", media::TickerDirection::Left),
                                  direction("titles.ticker_right", media::TickerDirection::Right))
                 .spacing(4),
             text_style_controls(app, layer))
      .spacing(8);
}

El kind_block(const App& app, const media::Layer& layer) {
  return std::visit(Overloaded{
                        [&](const media::kind::Text& k) { return text_block(app, layer, k); },
                        [&](const media::kind::Rect& k) { return rect_block(app, layer, k); },
                        [&](const media::kind::Image& k) { return image_block(k); },
                        [&](const media::kind::Ticker& k) { return ticker_block(app, layer, k); },
                        [&](const media::kind::Clock& k) { return clock_block(app, layer, k); },
                    },
                    layer.kind);
}

// The eleven animation kinds in the order of the list, named in the current language.
std::vector<Choice<media::AnimKind>> anim_choices() {
  using K = media::AnimKind;
  static constexpr std::array<std::pair<K, std::string_view>, 11> kinds{{
      {K::None, "titles.anim.none"},
      {K::Fade, "titles.anim.fade"},
      {K::SlideLeft, "titles.anim.slide_left"},
      {K::SlideRight, "titles.anim.slide_right"},
      {K::SlideTop, "titles.anim.slide_top"},
      {K::SlideBottom, "titles.anim.slide_bottom"},
      {K::WipeLeft, "titles.anim.wipe_left"},
      {K::WipeRight, "titles.anim.wipe_right"},
      {K::WipeTop, "titles.anim.wipe_top"},
      {K::WipeBottom, "titles.anim.wipe_bottom"},
      {K::Scale, "titles.anim.scale"},
  }};
  std::vector<Choice<K>> out;
  for (const auto& [kind, key] : kinds) out.push_back({kind, i18n::t(key)});
  return out;
}

El animation_section(const media::Layer& layer) {
  const auto kinds = anim_choices();
  return ui::column<Message>(ui::space(ui::Shrink, 4), ui::text(i18n::t("titles.animation")).size(13),
                             animation_controls(kinds, false, layer.anim_in),
                             animation_controls(kinds, true, layer.anim_out))
      .spacing(6);
}

}  // namespace

El view(const App& app) {
  if (!app.selected) return ui::column<Message>(pieces::label(i18n::t("titles.select_hint"))).spacing(8);
  if (*app.selected >= app.tmpl.layers.size()) return ui::space(0, 0);
  const media::Layer& layer = app.tmpl.layers[*app.selected];
  return ui::column<Message>(text_field(i18n::t("titles.layer_name"), layer.name, text_edit<Edit::Name>),
                             bounds_row(*app.selected, layer.bounds), kind_block(app, layer),
                             animation_section(layer))
      .spacing(8);
}

}  // namespace zelvan::titles::properties
