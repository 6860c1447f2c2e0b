/*
 * Compares the built-in title presets with tables written out by hand. Each table row becomes one
 * expected layer through expected_layer, layers() keeps the rows in order, and settings a row has
 * no place for are patched in afterwards by index. The tests then walk both lists side by side, so
 * the order of presets and of layers counts as much as their content. Further tests check that
 * each call to presets() gives its own copy, that the default template is the first preset, and
 * which fields two of the presets offer.
 */
#include <gtest/gtest.h>

#include "zelvan/media/presets.hpp"

using namespace zelvan;
using namespace zelvan::media;

namespace {

constexpr Rgba white{255, 255, 255, 255};
constexpr Rgba panel{16, 20, 32, 225};
constexpr Rgba blue{47, 124, 246, 255};
constexpr Rgba red{210, 30, 40, 255};
constexpr Rgba ink{20, 20, 25, 255};
constexpr Rgba soft{215, 220, 230, 255};

using A = AnimKind;

// One row of a preset's layer table. Kinds: 'R' rectangle, 'T' text with its own name as field,
// 'F' text without a field, 'C' clock with its own name as field, 'K' the news ticker.
struct Row {
  const char* name;
  char kind;
  Box2 box;
  Rgba color;
  // Corner radius for a rectangle, letter size for the other kinds.
  float radius_or_size;
  const char* text = "";  // text layers; the format for clocks
  bool bold = true;
  // Read only for 'T' and 'F' rows; the other kinds ignore it.
  Align align = Align::Center;
  Anim in{};
  Anim out{};
};

// The empty text, false and Start only fill the places before the animations; expected_layer does
// not read them for 'R'.
Row rect(const char* name, Box2 box, Rgba color, float radius, Anim in, Anim out) {
  return {name, 'R', box, color, radius, "", false, Align::Start, in, out};
}
Row text(char kind, const char* name, Box2 box, const char* text, float size, bool bold, Rgba color,
         Align align, Anim in, Anim out) {
  // Row is filled by position, so this list must follow the order of its members, not that of the
  // parameters.
  return {name, kind, box, color, size, text, bold, align, in, out};
}

// The look shared by text, ticker and clock contents.
template <class K>
K text_look(const Row& row) {
  K k;
  // An empty field keeps fixed wording such as "AO VIVO" out of the field lists; "Headline" is a
  // 'T' row, so its field is "Headline" too.
  k.field = row.kind == 'F' ? "" : row.name;
  k.size = row.radius_or_size;
  k.bold = row.bold;
  k.color = row.color;
  return k;
}

// Builds the expected layer field by field, without the builders under test.
Layer expected_layer(const Row& row) {
  Layer layer;
  layer.name = row.name;
  layer.bounds = row.box;
  layer.anim_in = row.in;
  layer.anim_out = row.out;
  switch (row.kind) {
    case 'R': {
      kind::Rect r;
      r.color = row.color;
      r.radius = row.radius_or_size;
      layer.kind = r;
      break;
    }
    case 'T':
    case 'F': {
      auto t = text_look<kind::Text>(row);
      t.text = row.text;
      t.align = row.align;
      layer.kind = t;
      break;
    }
    case 'C': {
      auto c = text_look<kind::Clock>(row);
      c.align = Align::Center;
      c.format = row.text;
      layer.kind = c;
      break;
    }
    case 'K': {
      auto k = text_look<kind::Ticker>(row);
      k.text = row.text;
      k.separator = "   \u2022   ";
      layer.kind = k;
      break;
    }
  }
  return layer;
}

// The arguments are duration, then delay: fade(0.4f, 0.45f) waits 0.45 and then fades for 0.4,
// ending at 0.85.
Anim fade(float d, float delay = 0) { return {A::Fade, d, delay}; }
Anim an(A kind, float d, float delay = 0) { return {kind, d, delay}; }

// Gives a reference into the layer, so assigning through it changes the layer. std::get throws if
// the layer holds another kind, which catches an index that points at the wrong sort of layer.
template <typename K>
K& content(Layer& layer) {
  return std::get<K>(layer.kind);
}

struct Expected {
  const char* key;
  const char* name;
  std::vector<Layer> layers;
};

std::vector<Layer> layers(std::initializer_list<Row> rows) {
  std::vector<Layer> out;
  for (const Row& row : rows) out.push_back(expected_layer(row));
  return out;
}

// The tests address presets by position, so the order of the blocks matters: the lower third is at
// 0 and is the default, the scoreboard is at 7 and two people at 8.
std::vector<Expected> expected_presets() {
  std::vector<Expected> all;

  // The accent ends at 112 + 14 = 126, four units left of the bar at 130. The bar is in place at
  // 0.15 + 0.5 = 0.65, and the name starts at 0.45, while the bar still moves. On the way out the
  // texts start at once and the bar 0.1 later.
  all.push_back({"titles.preset.lower_third", "Lower third",
                 layers({
                     rect("Bar", {130, 820, 900, 150}, panel, 8, an(A::WipeLeft, 0.5f, 0.15f),
                          an(A::WipeLeft, 0.4f, 0.1f)),
                     rect("Accent", {112, 820, 14, 150}, blue, 0, an(A::SlideBottom, 0.4f), fade(0.3f, 0.3f)),
                     text('T', "Name", {160, 835, 850, 70}, "Ana Ribeiro", 58, true, white, Align::Start,
                          fade(0.4f, 0.45f), fade(0.25f)),
                     text('T', "Role", {160, 905, 850, 50}, "Repórter · Zelvan", 36, false, soft,
                          Align::Start, fade(0.4f, 0.6f), fade(0.25f)),
                 })});

  // The label and its text share both animations, so they move as one piece. Leaving waits 0.2,
  // the length of the headline's fade. The bar takes the rest of the width: 360 + 1560 = 1920.
  const Anim slide_in = an(A::SlideLeft, 0.4f), slide_out = an(A::SlideLeft, 0.4f, 0.2f);
  all.push_back({"titles.preset.breaking", "Breaking news",
                 layers({
                     rect("Label", {0, 880, 360, 110}, red, 0, slide_in, slide_out),
                     text('F', "Label text", {0, 895, 360, 80}, "AO VIVO", 52, true, white, Align::Center,
                          slide_in, slide_out),
                     rect("Bar", {360, 880, 1560, 110}, {250, 250, 250, 240}, 0, an(A::WipeLeft, 0.5f, 0.3f),
                          an(A::WipeLeft, 0.4f)),
                     text('T', "Headline", {400, 895, 1480, 80}, "Manchete principal aqui", 54, true, ink,
                          Align::Start, fade(0.4f, 0.7f), fade(0.2f)),
                 })});

  // One animation for all five layers, in and out, so the score bug appears and goes as a whole.
  const Anim f4 = fade(0.4f);
  all.push_back({"titles.preset.score", "Score bug",
                 layers({
                     rect("Back", {80, 60, 560, 80}, panel, 10, f4, f4),
                     text('T', "Home", {100, 72, 180, 56}, "CASA", 40, true, white, Align::Start, f4, f4),
                     rect("Score box", {290, 68, 140, 64}, blue, 8, f4, f4),
                     text('T', "Score", {290, 72, 140, 56}, "2 - 1", 42, true, white, Align::Center, f4, f4),
                     text('T', "Away", {440, 72, 180, 56}, "VISIT", 40, true, white, Align::End, f4, f4),
                 })});

  {
    // Held in a variable because Row has no place for a gradient or letter spacing. The background
    // starts to leave at 0.3, when the other three layers, which take 0.3, are gone.
    auto l = layers({
        rect("Background", {0, 0, 1920, 1080}, {12, 16, 28, 255}, 0, fade(0.6f), fade(0.6f, 0.3f)),
        rect("Line", {760, 600, 400, 8}, blue, 4, an(A::Scale, 0.5f, 0.5f), fade(0.3f)),
        text('T', "Title", {160, 420, 1600, 160}, "Já voltamos", 120, true, white, Align::Center,
             an(A::SlideBottom, 0.6f, 0.3f), fade(0.3f)),
        text('T', "Subtitle", {160, 640, 1600, 80}, "Zelvan", 48, false, {190, 200, 220, 255}, Align::Center,
             fade(0.5f, 0.8f), fade(0.3f)),
    });
    // Index 0 is the background and 3 the subtitle; a row added before them would shift these
    // numbers.
    content<kind::Rect>(l[0]).gradient = Gradient{{30, 50, 90, 255}, 90};
    content<kind::Text>(l[3]).style.letter_spacing = 6;
    all.push_back({"titles.preset.full_screen", "Full screen", std::move(l)});
  }

  all.push_back(
      {"titles.preset.corner", "Corner tag",
       layers({
           rect("Tag", {1500, 60, 340, 70}, {16, 20, 32, 200}, 35, an(A::Scale, 0.35f), an(A::Scale, 0.3f)),
           text('T', "Text", {1500, 70, 340, 50}, "Zelvan", 36, true, white, Align::Center, fade(0.3f, 0.25f),
                fade(0.2f)),
       })});

  // Bar, label and label text move together. The ticker itself fades in from 0.4, when that
  // movement has ended, and its three items stay one string with '|' between them.
  const Anim up = an(A::SlideBottom, 0.4f);
  all.push_back(
      {"titles.preset.ticker", "News ticker",
       layers({
           rect("Bar", {0, 990, 1920, 70}, {250, 250, 250, 245}, 0, up, up),
           rect("Label", {0, 990, 260, 70}, red, 0, up, up),
           text('F', "Label text", {0, 995, 260, 60}, "NOTÍCIAS", 38, true, white, Align::Center, up, up),
           text('K', "Ticker", {280, 995, 1620, 60},
                "Primeira notícia do dia | Segunda notícia | Terceira notícia", 40, true, ink, Align::Start,
                fade(0.3f, 0.4f), fade(0.2f)),
       })});

  {
    auto l = layers({
        rect("Back", {1620, 50, 250, 80}, panel, 12, fade(0.3f), fade(0.3f)),
        text('C', "Clock", {1620, 58, 250, 64}, "HH:MM:SS", 48, true, white, Align::Center, fade(0.3f, 0.1f),
             fade(0.2f)),
    });
    // Row carries neither the mode nor the duration of a clock, so both are set here.
    content<kind::Clock>(l[1]).mode = ClockMode::TimeOfDay;
    content<kind::Clock>(l[1]).duration = 0;
    all.push_back({"titles.preset.clock", "Clock", std::move(l)});
  }

  {
    // The pieces come in steps: team colours at 0.2, team names at 0.3, scores at 0.4, the game
    // clock at 0.45 and the period at 0.5. They share one exit of 0.2 with no delay, and the back
    // panel starts its wipe at 0.15, before they are quite gone.
    const Anim out = fade(0.2f), team = fade(0.3f, 0.3f), colour = fade(0.3f, 0.2f), score = fade(0.3f, 0.4f);
    auto l = layers({
        rect("Back", {60, 50, 760, 84}, panel, 10, an(A::WipeLeft, 0.45f), an(A::WipeRight, 0.4f, 0.15f)),
        rect("Home colour", {60, 50, 12, 84}, blue, 0, colour, out),
        text('T', "Home", {84, 62, 200, 60}, "CASA", 40, true, white, Align::Start, team, out),
        rect("Score box", {290, 58, 160, 68}, {250, 250, 250, 255}, 6, an(A::Scale, 0.35f, 0.25f), out),
        text('T', "Home score", {290, 62, 70, 60}, "0", 46, true, ink, Align::Center, score, out),
        text('T', "Away score", {380, 62, 70, 60}, "0", 46, true, ink, Align::Center, score, out),
        text('F', "Dash", {355, 62, 30, 60}, "-", 40, true, ink, Align::Center, score, out),
        text('T', "Away", {456, 62, 200, 60}, "VISIT", 40, true, white, Align::End, team, out),
        rect("Away colour", {668, 50, 12, 84}, red, 0, colour, out),
        text('C', "Game clock", {690, 62, 120, 60}, "MM:SS", 38, true, {240, 200, 60, 255}, Align::Center,
             fade(0.3f, 0.45f), out),
        rect("Period back", {60, 134, 200, 42}, {250, 250, 250, 235}, 0, an(A::WipeTop, 0.3f, 0.5f), out),
        text('T', "Period", {60, 135, 200, 40}, "1º TEMPO", 26, true, ink, Align::Center,
             an(A::WipeTop, 0.3f, 0.55f), out),
    });
    // Counting rows from 0, the game clock is 9 and the period text 11.
    content<kind::Clock>(l[9]).mode = ClockMode::CountUp;
    content<kind::Clock>(l[9]).duration = 0;
    content<kind::Text>(l[11]).style.letter_spacing = 2;
    all.push_back({"titles.preset.scoreboard", "Scoreboard", std::move(l)});
  }

  {
    // The right half mirrors the left on a width of 1920: the left bar ends at 100 + 760 = 860,
    // and the right one begins at 1920 - 860 = 1060. Its layers enter 0.1 after their partners on
    // the left.
    const Anim out = fade(0.2f);
    all.push_back(
        {"titles.preset.two_people", "Two people",
         layers({
             rect("Bar left", {100, 840, 760, 130}, panel, 8, an(A::SlideLeft, 0.5f), an(A::SlideLeft, 0.4f)),
             rect("Accent left", {100, 958, 760, 12}, blue, 0, an(A::WipeLeft, 0.4f, 0.4f), out),
             text('T', "Name 1", {130, 850, 700, 60}, "Marta Sousa", 50, true, white, Align::Start,
                  fade(0.4f, 0.4f), out),
             text('T', "Role 1", {130, 908, 700, 44}, "Apresentadora", 32, false, soft, Align::Start,
                  fade(0.4f, 0.55f), out),
             rect("Bar right", {1060, 840, 760, 130}, panel, 8, an(A::SlideRight, 0.5f, 0.1f),
                  an(A::SlideRight, 0.4f)),
             rect("Accent right", {1060, 958, 760, 12}, red, 0, an(A::WipeRight, 0.4f, 0.5f), out),
             text('T', "Name 2", {1090, 850, 700, 60}, "Pedro Almeida", 50, true, white, Align::End,
                  fade(0.4f, 0.5f), out),
             text('T', "Role 2", {1090, 908, 700, 44}, "Convidado", 32, false, soft, Align::End,
                  fade(0.4f, 0.65f), out),
         })});
  }

  {
    const Anim out = fade(0.3f);
    auto l = layers({
        rect("Background", {0, 0, 1920, 1080}, {20, 24, 48, 255}, 0, fade(0.6f), fade(0.6f, 0.2f)),
        text('T', "Title", {160, 330, 1600, 140}, "Começamos em breve", 96, true, white, Align::Center,
             an(A::SlideTop, 0.6f, 0.2f), out),
        rect("Clock box", {760, 510, 400, 150}, {255, 255, 255, 30}, 20, an(A::Scale, 0.5f, 0.4f), out),
        text('C', "Countdown", {760, 515, 400, 140}, "MM:SS", 110, true, white, Align::Center,
             fade(0.4f, 0.6f), out),
        text('T', "Subtitle", {160, 720, 1600, 70}, "Zelvan", 44, false, {200, 205, 225, 255}, Align::Center,
             fade(0.5f, 0.9f), out),
    });
    content<kind::Rect>(l[0]).gradient = Gradient{{70, 20, 90, 255}, 35};
    // The text in the table stays in mixed case; capitals are a style setting, not part of the
    // stored words.
    content<kind::Text>(l[1]).style.uppercase = true;
    content<kind::Clock>(l[3]).mode = ClockMode::CountDown;
    content<kind::Clock>(l[3]).duration = 300;
    all.push_back({"titles.preset.countdown", "Starting soon", std::move(l)});
  }
  return all;
}

}  // namespace

TEST(Presets, EqualTheirTablesLayerByLayer) {
  const auto got = presets();
  const auto want = expected_presets();
  // The loops index the actual list by the length of the expected one, so unequal sizes have to
  // end the test here; the same holds for the layers below.
  ASSERT_EQ(got.size(), 10u);
  ASSERT_EQ(want.size(), 10u);
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(got[i].first, want[i].key);
    EXPECT_EQ(got[i].second.format, "zelvan-title-1");
    EXPECT_EQ(got[i].second.name, want[i].name);
    ASSERT_EQ(got[i].second.layers.size(), want[i].layers.size());
    for (std::size_t j = 0; j < want[i].layers.size(); ++j) {
      SCOPED_TRACE(want[i].layers[j].name);
      EXPECT_TRUE(got[i].second.layers[j] == want[i].layers[j]);
    }
  }
}

TEST(Presets, ListsAreIndependentAndFirstIsTheDefault) {
  auto first = presets();
  const auto second = presets();
  // Layer 2 of the first preset is the name text. Both lists exist before the changes, so shared
  // data would show in the second one.
  std::get<kind::Text>(first[0].second.layers[2].kind).text = "changed";
  first[1].second.layers.pop_back();
  EXPECT_EQ(std::get<kind::Text>(second[0].second.layers[2].kind).text, "Ana Ribeiro");
  EXPECT_EQ(second[1].second.layers.size(), 4u);

  const Template standard = Template::default_template();
  EXPECT_EQ(standard.name, "Lower third");
  EXPECT_EQ(standard.format, "zelvan-title-1");
  EXPECT_TRUE(standard == second[0].second);
}

TEST(Presets, FieldListsOfScoreboardAndTwoPeople) {
  const auto list = presets();
  const Template& scoreboard = list[7].second;
  const Template& two_people = list[8].second;
  using P = std::pair<std::string, FieldKind>;
  // Rectangles and the dash are absent: the first have no field, and the dash has an empty one.
  EXPECT_EQ(scoreboard.field_kinds(), (std::vector<P>{{"Home", FieldKind::Text},
                                                      {"Home score", FieldKind::Text},
                                                      {"Away score", FieldKind::Text},
                                                      {"Away", FieldKind::Text},
                                                      {"Game clock", FieldKind::Clock},
                                                      {"Period", FieldKind::Text}}));
  // The clock's name is left out here and appears only in clock_fields().
  EXPECT_EQ(scoreboard.fields(),
            (std::vector<std::string>{"Home", "Home score", "Away score", "Away", "Period"}));
  EXPECT_EQ(scoreboard.clock_fields(), std::vector<std::string>{"Game clock"});
  EXPECT_EQ(two_people.fields(), (std::vector<std::string>{"Name 1", "Role 1", "Name 2", "Role 2"}));
  EXPECT_TRUE(two_people.clock_fields().empty());
}
