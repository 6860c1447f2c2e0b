#include "layers/new_layers.hpp"

#include <fmt/format.h>

#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles::new_layer {
namespace {

constexpr media::Rgba white{255, 255, 255, 255};

// Softer than a plain style: a blurred, half-dark shadow reads on any background.
media::TextStyle new_style() {
  media::TextStyle s;
  s.shadow_offset = {2, 3};
  s.shadow_blur = 6;
  s.shadow_color = {0, 0, 0, 170};
  return s;
}

media::Layer layer(std::string name, media::Box2 bounds, media::LayerKind kind) {
  media::Layer l;
  l.name = std::move(name);
  l.bounds = bounds;
  l.kind = std::move(kind);
  return l;
}

}  // namespace

media::Layer text(std::size_t n) {
  media::kind::Text t;
  t.field = fmt::format("{} {}", i18n::t("titles.field"), n);
  t.text = i18n::t("titles.sample_text");
  t.size = 60;
  t.bold = true;
  t.color = white;
  t.align = media::Align::Center;
  t.shadow = true;
  t.style = new_style();
  media::Layer l = layer(i18n::tf("titles.layer.text_n", {{"n", n}}), {660, 480, 600, 100}, std::move(t));
  l.anim_in = {media::AnimKind::Fade, 0.4f, 0};
  l.anim_out = {media::AnimKind::Fade, 0.3f, 0};
  return l;
}

media::Layer rect(std::size_t n) {
  media::kind::Rect r;
  r.color = {16, 20, 32, 220};
  r.radius = 8;
  r.border_color = white;
  return layer(i18n::tf("titles.layer.rect_n", {{"n", n}}), {610, 440, 700, 200}, r);
}

media::Layer ticker(std::size_t n) {
  media::kind::Ticker t;
  std::string name = i18n::tf("titles.layer.ticker_n", {{"n", n}});
  t.field = name;
  t.text = i18n::t("titles.sample_ticker");
  t.size = 40;
  t.bold = true;
  t.color = white;
  t.shadow = true;
  t.style = new_style();
  t.speed = 150;
  t.separator = media::ticker_separator();
  t.direction = media::TickerDirection::Left;
  return layer(std::move(name), {0, 990, 1920, 70}, std::move(t));
}

media::Layer clock(std::size_t n) {
  media::kind::Clock c;
  std::string name = i18n::tf("titles.layer.clock_n", {{"n", n}});
  c.field = name;
  c.mode = media::ClockMode::TimeOfDay;
  c.size = 60;
  c.bold = true;
  c.color = white;
  c.align = media::Align::Center;
  c.shadow = true;
  c.format = "HH:MM:SS";
  c.duration = 300;
  c.target = "20:00";
  c.style = new_style();
  return layer(std::move(name), {1560, 60, 300, 90}, std::move(c));
}

media::Layer image(const std::filesystem::path& file) {
  media::kind::Image i;
  i.path = file;
  i.opacity = 1.0f;
  return layer(media::path_display_text(file.stem()), {1600, 40, 280, 160}, std::move(i));
}

}  // namespace zelvan::titles::new_layer
