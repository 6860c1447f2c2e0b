// The JSON form of a layer's kind and the styles it holds. Its description is the largest of the
// template's records; compiled on its own, neither file takes long.
#include "zelvan/base/json.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::media {

// The tag argument selects the overload at compile time, so each described type needs its own
// json_description. The strings are the names used in the JSON; renaming one changes the format,
// even when the enumerator keeps its C++ name.
inline auto json_description(json::Of<Align>) {
  return json::enumeration<Align>({{"Start", Align::Start}, {"Center", Align::Center}, {"End", Align::End}});
}

inline auto json_description(json::Of<ClockMode>) {
  // "CountDown" and "CountdownTo" differ in the case of the d as well as in the ending, just as
  // their enumerators do. A new mode needs an entry here too, since nothing in this list is
  // derived from the enum.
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

// Neither field is given a fallback value here, unlike the fields of TextStyle below.
inline auto json_description(json::Of<Gradient>) {
  return json::record<Gradient>("Gradient", json::field("color", &Gradient::color),
                                json::field("angle", &Gradient::angle));
}

inline auto json_description(json::Of<TextStyle>) {
  // A default-constructed style supplies the third argument of each field, so the values used here
  // follow the member initialisers of TextStyle. Changing a default there changes it here too,
  // with no second list to keep in step.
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

// The first string of each variant names the layer kind, and the fields after it belong to that
// kind alone. Text, Ticker and Clock repeat the same look fields because each is a struct of its
// own; a look field added to one has to be added to the others by hand.
inline auto json_description(json::Of<LayerKind>) {
  // These objects exist for their default values. The one TextStyle serves the style field of
  // Text, Ticker and Clock alike.
  const TextStyle style;
  const Rect rect;
  const Image image;
  const Ticker ticker;
  const Clock clock;
  // Fields with two arguments, such as size or color, carry no fallback. The ticker's separator
  // and the clock's format take theirs from the constants ticker_separator and clock_format, not
  // from the local objects, so editing a member initialiser alone would not change them here.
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

// Reading and writing go through one description, so a field added there appears in both
// directions. Both functions stand in namespace kind, where the alternatives of the variant are
// declared, so argument-dependent lookup can find them.
void json_read(json::Reader& r, LayerKind& out) { json::description<LayerKind>().read(r, out); }
void json_write(json::Writer& w, const LayerKind& value) { json::description<LayerKind>().write(w, value); }

}  // namespace kind

}  // namespace zelvan::media
