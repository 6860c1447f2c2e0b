// The JSON form of templates and layers, the template file and the layer text.
#include "zelvan/media/template.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "zelvan/base/file_read.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/json.hpp"

namespace zelvan::media {

std::string ticker_separator() { return "   \u2022   "; }

std::string clock_format() { return "MM:SS"; }

inline auto json_description(json::Of<AnimKind>) {
  return json::enumeration<AnimKind>({
      {"None", AnimKind::None},
      {"Fade", AnimKind::Fade},
      {"SlideLeft", AnimKind::SlideLeft},
      {"SlideRight", AnimKind::SlideRight},
      {"SlideTop", AnimKind::SlideTop},
      {"SlideBottom", AnimKind::SlideBottom},
      {"WipeLeft", AnimKind::WipeLeft},
      {"WipeRight", AnimKind::WipeRight},
      {"WipeTop", AnimKind::WipeTop},
      {"WipeBottom", AnimKind::WipeBottom},
      {"Scale", AnimKind::Scale},
  });
}

inline auto json_description(json::Of<Align>) {
  return json::enumeration<Align>({{"Start", Align::Start}, {"Center", Align::Center}, {"End", Align::End}});
}

inline auto json_description(json::Of<ClockMode>) {
  return json::enumeration<ClockMode>({
      {"TimeOfDay", ClockMode::TimeOfDay},
      {"CountDown", ClockMode::CountDown},
      {"CountUp", ClockMode::CountUp},
      {"CountdownTo", ClockMode::CountdownTo},
  });
}

inline auto json_description(json::Of<TickerDirection>) {
  return json::enumeration<TickerDirection>(
      {{"Left", TickerDirection::Left}, {"Right", TickerDirection::Right}});
}

inline auto json_description(json::Of<Box2>) {
  return json::record<Box2>("Box2", json::field("x", &Box2::x), json::field("y", &Box2::y),
                            json::field("w", &Box2::w), json::field("h", &Box2::h));
}

inline auto json_description(json::Of<Anim>) {
  const Anim standard;
  return json::record<Anim>("Anim", json::field("kind", &Anim::kind, standard.kind),
                            json::field("duration", &Anim::duration, standard.duration),
                            json::field("delay", &Anim::delay, standard.delay));
}

inline auto json_description(json::Of<Gradient>) {
  return json::record<Gradient>("Gradient", json::field("color", &Gradient::color),
                                json::field("angle", &Gradient::angle));
}

inline auto json_description(json::Of<TextStyle>) {
  const TextStyle standard;
  using S = TextStyle;
  return json::record<S>("TextStyle", json::field("font", &S::font, standard.font),
                         json::field("italic", &S::italic, standard.italic),
                         json::field("uppercase", &S::uppercase, standard.uppercase),
                         json::field("letter_spacing", &S::letter_spacing, standard.letter_spacing),
                         json::field("line_height", &S::line_height, standard.line_height),
                         json::field("wrap", &S::wrap, standard.wrap),
                         json::field("valign", &S::valign, standard.valign),
                         json::field("outline", &S::outline, standard.outline),
                         json::field("outline_color", &S::outline_color, standard.outline_color),
                         json::field("shadow_offset", &S::shadow_offset, standard.shadow_offset),
                         json::field("shadow_blur", &S::shadow_blur, standard.shadow_blur),
                         json::field("shadow_color", &S::shadow_color, standard.shadow_color));
}

namespace kind {

inline auto json_description(json::Of<LayerKind>) {
  const TextStyle style;
  const Rect rect;
  const Image image;
  const Ticker ticker;
  const Clock clock;
  return json::variants<LayerKind>(
      "LayerKind",
      json::struct_variant<Text>("Text", json::field("field", &Text::field), json::field("text", &Text::text),
                                 json::field("size", &Text::size), json::field("bold", &Text::bold),
                                 json::field("color", &Text::color), json::field("align", &Text::align),
                                 json::field("shadow", &Text::shadow),
                                 json::field("style", &Text::style, style)),
      json::struct_variant<Rect>(
          "Rect", json::field("color", &Rect::color), json::field("radius", &Rect::radius),
          json::field("gradient", &Rect::gradient), json::field("border", &Rect::border, rect.border),
          json::field("border_color", &Rect::border_color, rect.border_color),
          json::field("ellipse", &Rect::ellipse, rect.ellipse)),
      json::struct_variant<Image>("Image", json::field("path", &Image::path),
                                  json::field("opacity", &Image::opacity, image.opacity),
                                  json::field("field", &Image::field, image.field)),
      json::struct_variant<Ticker>(
          "Ticker", json::field("field", &Ticker::field), json::field("text", &Ticker::text),
          json::field("size", &Ticker::size), json::field("bold", &Ticker::bold),
          json::field("color", &Ticker::color), json::field("shadow", &Ticker::shadow),
          json::field("style", &Ticker::style, style), json::field("speed", &Ticker::speed, ticker.speed),
          json::field("separator", &Ticker::separator, ticker_separator),
          json::field("direction", &Ticker::direction, ticker.direction)),
      json::struct_variant<Clock>(
          "Clock", json::field("field", &Clock::field), json::field("size", &Clock::size),
          json::field("bold", &Clock::bold), json::field("color", &Clock::color),
          json::field("align", &Clock::align), json::field("shadow", &Clock::shadow),
          json::field("style", &Clock::style, style), json::field("mode", &Clock::mode, clock.mode),
          json::field("format", &Clock::format, clock_format),
          json::field("duration", &Clock::duration, clock.duration),
          json::field("target", &Clock::target, clock.target)));
}

void json_read(json::Reader& r, LayerKind& out) { json::description<LayerKind>().read(r, out); }
void json_write(json::Writer& w, const LayerKind& value) { json::description<LayerKind>().write(w, value); }

}  // namespace kind

inline auto json_description(json::Of<Layer>) {
  const Layer standard;
  return json::record<Layer>("Layer", json::field("name", &Layer::name),
                             json::field("bounds", &Layer::bounds), json::field("kind", &Layer::kind),
                             json::field("visible", &Layer::visible, standard.visible),
                             json::field("anim_in", &Layer::anim_in, standard.anim_in),
                             json::field("anim_out", &Layer::anim_out, standard.anim_out));
}

inline auto json_description(json::Of<Template>) {
  return json::record<Template>("Template", json::field("format", &Template::format),
                                json::field("name", &Template::name),
                                json::field("layers", &Template::layers));
}

void json_read(json::Reader& r, Layer& out) { json::description<Layer>().read(r, out); }
void json_write(json::Writer& w, const Layer& value) { json::description<Layer>().write(w, value); }
void json_read(json::Reader& r, Template& out) { json::description<Template>().read(r, out); }
void json_write(json::Writer& w, const Template& value) { json::description<Template>().write(w, value); }

namespace {

// Larger than any template a person could make; a bigger file is not read into memory at all.
constexpr std::uintmax_t max_template_file_bytes = 64u << 20;

Result<std::string> read_text_file(const std::filesystem::path& path) {
  auto text = read_file_bounded(path, {max_template_file_bytes, "the file is too large to be a title template"});
  if (!text) return text;
  if (!utf8::valid(*text)) return Error("stream did not contain valid UTF-8");
  return text;
}

}  // namespace

Status check_layer_cap(const Template& tmpl) {
  if (tmpl.layers.size() <= max_template_layers) return ok_status();
  return Error("the template has " + std::to_string(tmpl.layers.size()) + " layers; at most " +
               std::to_string(max_template_layers) + " are allowed");
}

Result<Template> Template::from_json(std::string_view text) {
  auto parsed = json::read<Template>(text);
  if (!parsed) return parsed;
  if (parsed->format != template_format_tag) return Error("not a Zelvan title");
  if (auto capped = check_layer_cap(*parsed); !capped) return std::move(capped).error();
  return parsed;
}

Result<Template> Template::load(const std::filesystem::path& path) {
  auto text = read_text_file(path);
  if (!text) return std::move(text).error();
  return from_json(*text);
}

Result<std::string> Template::to_json() const { return json::write_pretty(*this); }

Status Template::save(const std::filesystem::path& path) const {
  if (auto capped = check_layer_cap(*this); !capped) return capped;
  auto text = to_json();
  if (!text) return std::move(text).error();
  return write_file_atomic(path, *text);
}

Result<std::string> layer_to_text(const Layer& layer) { return json::write_compact(layer); }

Result<Layer> layer_from_text(std::string_view text) { return json::read<Layer>(text); }

Result<std::string> kind_to_text(const LayerKind& kind) { return json::write_compact(kind); }

}  // namespace zelvan::media
