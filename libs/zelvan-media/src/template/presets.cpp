/*
 * Builds the ready-made title templates as plain data: layers placed on a canvas of 1920 by 1080,
 * with colours, sample texts and motions for entry and exit. Small helpers assemble one layer
 * each, one function per preset lists its layers, and presets() pairs the results with text keys.
 * Layers are drawn in list order, so a background has to come before the text that lies on it. The
 * first preset also serves as the default template. Nothing is cached, so each call builds the
 * templates anew.
 */
#include "zelvan/media/presets.hpp"

#include "zelvan/media/fields.hpp"

namespace zelvan::media {

namespace {

constexpr Rgba white{255, 255, 255, 255};
// The fourth number is the alpha: 225 of 255 is about 88 percent, so the picture beneath shows
// faintly through the panel.
constexpr Rgba panel{16, 20, 32, 225};
constexpr Rgba blue{47, 124, 246, 255};
constexpr Rgba red{210, 30, 40, 255};
constexpr Rgba ink{20, 20, 25, 255};
constexpr Rgba soft_white{215, 220, 230, 255};
// Names for the weight argument of the text helpers, so that a call reads as a word and not as a
// bare true or false.
constexpr bool bold = true;
constexpr bool regular = false;

// Times are in seconds. The delay counts from the start of the entry or the exit, so layers given
// different delays follow each other without knowing of one another.
Anim anim(AnimKind kind, float duration, float delay = 0) { return Anim{kind, duration, delay}; }

// text_layer and clock_layer are not given any motion, so it is set here on the finished layer.
// The layer is taken by value, and the caller's copy stays as it was.
Layer animated(Layer layer, Anim in, Anim out) {
  layer.anim_in = in;
  layer.anim_out = out;
  return layer;
}

// Border and ellipse keep the defaults of kind::Rect. The bare true in the Layer is its visible
// flag, and a call without a gradient leaves that member empty.
Layer rect(std::string name, Box2 box, Rgba color, float radius, Anim in, Anim out,
           std::optional<Gradient> gradient = std::nullopt) {
  kind::Rect content;
  content.color = color;
  content.radius = radius;
  content.gradient = gradient;
  return Layer{std::move(name), box, content, true, in, out};
}

// A text layer whose field is its own name.
Layer text(std::string name, Box2 box, std::string text, float size, bool weight, Rgba color, Align align,
           Anim in, Anim out) {
  // Copied before the call, because name is moved from among the arguments and their order of
  // evaluation is not fixed. As the field is the name, renaming a layer also changes the key under
  // which its value is looked up.
  std::string field = name;
  return animated(
      text_layer(std::move(name), std::move(field), std::move(text), box, size, weight, color, align), in,
      out);
}

// A text layer that fills no field.
Layer fixed_text(std::string name, Box2 box, std::string text, float size, bool weight, Rgba color,
                 Align align, Anim in, Anim out) {
  // With an empty field name, shown_text never looks in the values and the text given here is
  // always the one drawn.
  return animated(text_layer(std::move(name), "", std::move(text), box, size, weight, color, align), in, out);
}

// The clock's field is its own name, as with text(). The value found under it is parsed as the
// clock's state and not shown as text. Alignment and weight are fixed to centred and bold for the
// presets.
Layer clock(std::string name, Box2 box, ClockMode mode, std::string format, float duration, float size,
            Rgba color, Anim in, Anim out) {
  std::string field = name;
  return animated(clock_layer(std::move(name), std::move(field), box, size, color, Align::Center, bold, mode,
                              std::move(format), duration),
                  in, out);
}

// Works on text layers only: std::get throws std::bad_variant_access for any other kind, clocks
// and tickers included. The change is a plain function pointer, so a lambda passed here cannot
// capture anything.
Layer styled(Layer layer, void (*change)(TextStyle&)) {
  change(std::get<kind::Text>(layer.kind).style);
  return layer;
}

// Sets the name and the layers; whatever else a Template holds keeps its default.
Template titled(std::string name, std::vector<Layer> layers) {
  Template t;
  t.name = std::move(name);
  t.layers = std::move(layers);
  return t;
}

// The entry is staggered: the accent moves from 0 to 0.4 s, the bar from 0.15 to 0.65, the name
// from 0.45 to 0.85 and the role from 0.6 to 1.0. On exit the texts are gone after 0.25 s, the bar
// after 0.5 and the accent after 0.6. The accent ends at x 126, leaving a gap of 4 before the bar
// at 130.
Template lower_third() {
  return titled("Lower third",
                {
                    rect("Bar", {130, 820, 900, 150}, panel, 8, anim(AnimKind::WipeLeft, 0.5f, 0.15f),
                         anim(AnimKind::WipeLeft, 0.4f, 0.1f)),
                    rect("Accent", {112, 820, 14, 150}, blue, 0, anim(AnimKind::SlideBottom, 0.4f),
                         anim(AnimKind::Fade, 0.3f, 0.3f)),
                    text("Name", {160, 835, 850, 70}, "Ana Ribeiro", 58, bold, white, Align::Start,
                         anim(AnimKind::Fade, 0.4f, 0.45f), anim(AnimKind::Fade, 0.25f)),
                    text("Role", {160, 905, 850, 50}, "Repórter · Zelvan", 36, regular, soft_white,
                         Align::Start, anim(AnimKind::Fade, 0.4f, 0.6f), anim(AnimKind::Fade, 0.25f)),
                });
}

Template breaking_news() {
  // The label and its text share these motions. A left slide travels by the right edge of the box,
  // which is 360 for both, so the two move as one piece. The label leaves 0.2 s after the exit
  // starts, when the headline has already faded.
  const Anim slide_in = anim(AnimKind::SlideLeft, 0.4f);
  const Anim slide_out = anim(AnimKind::SlideLeft, 0.4f, 0.2f);
  return titled("Breaking news",
                {
                    rect("Label", {0, 880, 360, 110}, red, 0, slide_in, slide_out),
                    fixed_text("Label text", {0, 895, 360, 80}, "AO VIVO", 52, bold, white, Align::Center,
                               slide_in, slide_out),
                    rect("Bar", {360, 880, 1560, 110}, {250, 250, 250, 240}, 0,
                         anim(AnimKind::WipeLeft, 0.5f, 0.3f), anim(AnimKind::WipeLeft, 0.4f)),
                    text("Headline", {400, 895, 1480, 80}, "Manchete principal aqui", 54, bold, ink,
                         Align::Start, anim(AnimKind::Fade, 0.4f, 0.7f), anim(AnimKind::Fade, 0.2f)),
                });
}

// The parts are laid out around x 360: the panel runs from 80 to 640, the score box from 290 to
// 430, and the team names keep 20 units from either end. The whole result is one field, while the
// scoreboard below has a field for each side.
Template score_bug() {
  // One motion serves as both entry and exit of every layer, so the parts appear and vanish as a
  // single block.
  const Anim fade = anim(AnimKind::Fade, 0.4f);
  return titled("Score bug",
                {
                    rect("Back", {80, 60, 560, 80}, panel, 10, fade, fade),
                    text("Home", {100, 72, 180, 56}, "CASA", 40, bold, white, Align::Start, fade, fade),
                    rect("Score box", {290, 68, 140, 64}, blue, 8, fade, fade),
                    text("Score", {290, 72, 140, 56}, "2 - 1", 42, bold, white, Align::Center, fade, fade),
                    text("Away", {440, 72, 180, 56}, "VISIT", 40, bold, white, Align::End, fade, fade),
                });
}

// On exit the line and the texts fade within 0.3 s. The background waits those 0.3 s and then
// takes 0.6, so the exit lasts 0.9 s and the texts never stand without their backdrop. On entry
// the subtitle comes last, from 0.8 to 1.3 s.
Template full_screen() {
  return titled("Full screen",
                {
                    rect("Background", {0, 0, 1920, 1080}, {12, 16, 28, 255}, 0, anim(AnimKind::Fade, 0.6f),
                         anim(AnimKind::Fade, 0.6f, 0.3f), Gradient{{30, 50, 90, 255}, 90}),
                    rect("Line", {760, 600, 400, 8}, blue, 4, anim(AnimKind::Scale, 0.5f, 0.5f),
                         anim(AnimKind::Fade, 0.3f)),
                    text("Title", {160, 420, 1600, 160}, "Já voltamos", 120, bold, white, Align::Center,
                         anim(AnimKind::SlideBottom, 0.6f, 0.3f), anim(AnimKind::Fade, 0.3f)),
                    styled(text("Subtitle", {160, 640, 1600, 80}, "Zelvan", 48, regular, {190, 200, 220, 255},
                                Align::Center, anim(AnimKind::Fade, 0.5f, 0.8f), anim(AnimKind::Fade, 0.3f)),
                           [](TextStyle& s) { s.letter_spacing = 6; }),
                });
}

// The radius of 35 is half the height of 70, which turns both ends of the tag into half circles.
// The text starts at 0.25 s, when the tag, scaling up over 0.35 s, is already close to full size.
Template corner_tag() {
  return titled("Corner tag", {
                                  rect("Tag", {1500, 60, 340, 70}, {16, 20, 32, 200}, 35,
                                       anim(AnimKind::Scale, 0.35f), anim(AnimKind::Scale, 0.3f)),
                                  text("Text", {1500, 70, 340, 50}, "Zelvan", 36, bold, white, Align::Center,
                                       anim(AnimKind::Fade, 0.3f, 0.25f), anim(AnimKind::Fade, 0.2f)),
                              });
}

Template news_ticker() {
  const Anim slide = anim(AnimKind::SlideBottom, 0.4f);
  // Filled in by hand, since no helper above makes tickers. Style, shadow, speed, separator and
  // direction are not set and keep their defaults.
  kind::Ticker ticker;
  ticker.field = "Ticker";
  ticker.text = "Primeira notícia do dia | Segunda notícia | Terceira notícia";
  ticker.size = 40;
  ticker.bold = bold;
  ticker.color = ink;
  // The label covers x 0 to 260 and the running text 280 to 1900, so 20 units stay free on either
  // side of it. A visible ticker makes needs_redraw answer true for as long as no exit has begun.
  return titled("News ticker", {
                                   rect("Bar", {0, 990, 1920, 70}, {250, 250, 250, 245}, 0, slide, slide),
                                   rect("Label", {0, 990, 260, 70}, red, 0, slide, slide),
                                   fixed_text("Label text", {0, 995, 260, 60}, "NOTÍCIAS", 38, bold, white,
                                              Align::Center, slide, slide),
                                   Layer{"Ticker",
                                         {280, 995, 1620, 60},
                                         std::move(ticker),
                                         true,
                                         anim(AnimKind::Fade, 0.3f, 0.4f),
                                         anim(AnimKind::Fade, 0.2f)},
                               });
}

// The clock layer is what keeps this template redrawing after its entry of 0.4 s. The clock box
// has the same x and width as the panel, which centres the time on it.
Template clock_tag() {
  return titled("Clock", {
                             rect("Back", {1620, 50, 250, 80}, panel, 12, anim(AnimKind::Fade, 0.3f),
                                  anim(AnimKind::Fade, 0.3f)),
                             clock("Clock", {1620, 58, 250, 64}, ClockMode::TimeOfDay, "HH:MM:SS", 0, 48,
                                   white, anim(AnimKind::Fade, 0.3f, 0.1f), anim(AnimKind::Fade, 0.2f)),
                         });
}

Template scoreboard() {
  // The shared exit takes 0.2 s for everything but the back panel, which starts to wipe at 0.15 s
  // and is gone at 0.55.
  const Anim out = anim(AnimKind::Fade, 0.2f);
  // The entry delays build the board from back to front: colours at 0.2 s, teams at 0.3, scores at
  // 0.4, the clock at 0.45 and the period last, done at 0.85.
  const Anim team_in = anim(AnimKind::Fade, 0.3f, 0.3f);
  const Anim colour_in = anim(AnimKind::Fade, 0.3f, 0.2f);
  const Anim score_in = anim(AnimKind::Fade, 0.3f, 0.4f);
  // The teams mirror each other around x 370: the colour strips end at 60 and 680, both 310 away,
  // and the names at 84 and 656, both 286 away. The clock uses the space to the right of that. The
  // period strip starts at y 134, exactly where the panel ends (50 + 84). The panel enters with
  // WipeLeft and leaves with WipeRight, so its moving edge runs left to right both times.
  return titled("Scoreboard",
                {
                    rect("Back", {60, 50, 760, 84}, panel, 10, anim(AnimKind::WipeLeft, 0.45f),
                         anim(AnimKind::WipeRight, 0.4f, 0.15f)),
                    rect("Home colour", {60, 50, 12, 84}, blue, 0, colour_in, out),
                    text("Home", {84, 62, 200, 60}, "CASA", 40, bold, white, Align::Start, team_in, out),
                    rect("Score box", {290, 58, 160, 68}, {250, 250, 250, 255}, 6,
                         anim(AnimKind::Scale, 0.35f, 0.25f), out),
                    text("Home score", {290, 62, 70, 60}, "0", 46, bold, ink, Align::Center, score_in, out),
                    text("Away score", {380, 62, 70, 60}, "0", 46, bold, ink, Align::Center, score_in, out),
                    fixed_text("Dash", {355, 62, 30, 60}, "-", 40, bold, ink, Align::Center, score_in, out),
                    text("Away", {456, 62, 200, 60}, "VISIT", 40, bold, white, Align::End, team_in, out),
                    rect("Away colour", {668, 50, 12, 84}, red, 0, colour_in, out),
                    clock("Game clock", {690, 62, 120, 60}, ClockMode::CountUp, "MM:SS", 0, 38,
                          {240, 200, 60, 255}, anim(AnimKind::Fade, 0.3f, 0.45f), out),
                    rect("Period back", {60, 134, 200, 42}, {250, 250, 250, 235}, 0,
                         anim(AnimKind::WipeTop, 0.3f, 0.5f), out),
                    styled(text("Period", {60, 135, 200, 40}, "1º TEMPO", 26, bold, ink, Align::Center,
                                anim(AnimKind::WipeTop, 0.3f, 0.55f), out),
                           [](TextStyle& s) { s.letter_spacing = 2; }),
                });
}

// The two halves mirror each other around x 960: 100 to 860 on the left, 1060 to 1820 on the
// right. Each layer of the right half starts 0.1 s after its partner. The accents lie along the
// lower edge of the bars, since 958 + 12 equals 840 + 130. Layer names carry a number or a side
// because a text layer's name is also its field, and equal names would show the same value twice.
Template two_people() {
  const Anim out = anim(AnimKind::Fade, 0.2f);
  return titled(
      "Two people",
      {
          rect("Bar left", {100, 840, 760, 130}, panel, 8, anim(AnimKind::SlideLeft, 0.5f),
               anim(AnimKind::SlideLeft, 0.4f)),
          rect("Accent left", {100, 958, 760, 12}, blue, 0, anim(AnimKind::WipeLeft, 0.4f, 0.4f), out),
          text("Name 1", {130, 850, 700, 60}, "Marta Sousa", 50, bold, white, Align::Start,
               anim(AnimKind::Fade, 0.4f, 0.4f), out),
          text("Role 1", {130, 908, 700, 44}, "Apresentadora", 32, regular, soft_white, Align::Start,
               anim(AnimKind::Fade, 0.4f, 0.55f), out),
          rect("Bar right", {1060, 840, 760, 130}, panel, 8, anim(AnimKind::SlideRight, 0.5f, 0.1f),
               anim(AnimKind::SlideRight, 0.4f)),
          rect("Accent right", {1060, 958, 760, 12}, red, 0, anim(AnimKind::WipeRight, 0.4f, 0.5f), out),
          text("Name 2", {1090, 850, 700, 60}, "Pedro Almeida", 50, bold, white, Align::End,
               anim(AnimKind::Fade, 0.4f, 0.5f), out),
          text("Role 2", {1090, 908, 700, 44}, "Convidado", 32, regular, soft_white, Align::End,
               anim(AnimKind::Fade, 0.4f, 0.65f), out),
      });
}

// The background starts its exit 0.2 s in and needs 0.6 s, while everything on it is gone after
// 0.3 s. The clock's box, from y 515 to 655, lies inside the rectangle drawn behind it, from 510
// to 660. The capitals of the title are a style flag, so the stored text keeps its own case.
Template starting_soon() {
  const Anim out = anim(AnimKind::Fade, 0.3f);
  return titled("Starting soon",
                {
                    rect("Background", {0, 0, 1920, 1080}, {20, 24, 48, 255}, 0, anim(AnimKind::Fade, 0.6f),
                         anim(AnimKind::Fade, 0.6f, 0.2f), Gradient{{70, 20, 90, 255}, 35}),
                    styled(text("Title", {160, 330, 1600, 140}, "Começamos em breve", 96, bold, white,
                                Align::Center, anim(AnimKind::SlideTop, 0.6f, 0.2f), out),
                           [](TextStyle& s) { s.uppercase = true; }),
                    rect("Clock box", {760, 510, 400, 150}, {255, 255, 255, 30}, 20,
                         anim(AnimKind::Scale, 0.5f, 0.4f), out),
                    clock("Countdown", {760, 515, 400, 140}, ClockMode::CountDown, "MM:SS", 300, 110, white,
                          anim(AnimKind::Fade, 0.4f, 0.6f), out),
                    text("Subtitle", {160, 720, 1600, 70}, "Zelvan", 44, regular, {200, 205, 225, 255},
                         Align::Center, anim(AnimKind::Fade, 0.5f, 0.9f), out),
                });
}

}  // namespace

// The first entry has a second role as the default template, so inserting something before it
// changes that too. The keys do not follow the function names: the one ending in countdown holds
// starting_soon().
std::vector<std::pair<std::string, Template>> presets() {
  std::vector<std::pair<std::string, Template>> list;
  list.emplace_back("titles.preset.lower_third", lower_third());
  list.emplace_back("titles.preset.breaking", breaking_news());
  list.emplace_back("titles.preset.score", score_bug());
  list.emplace_back("titles.preset.full_screen", full_screen());
  list.emplace_back("titles.preset.corner", corner_tag());
  list.emplace_back("titles.preset.ticker", news_ticker());
  list.emplace_back("titles.preset.clock", clock_tag());
  list.emplace_back("titles.preset.scoreboard", scoreboard());
  list.emplace_back("titles.preset.two_people", two_people());
  list.emplace_back("titles.preset.countdown", starting_soon());
  return list;
}

// All ten presets are built and nine thrown away. The temporary list lives until the end of the
// return statement, so moving the template out of its first entry is valid.
Template Template::default_template() { return std::move(presets().front().second); }

}  // namespace zelvan::media
