// The telestrator page in Chromium: what strokes send, right-to-left languages, and
// screenshots of every page for review.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "pages_in_chromium.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio::remote::testing {
namespace {

// Draws one stroke with the mouse and one by touch, each with its own colour and width, so a
// mixed-up order or a stroke sent twice would show.
TEST_F(PagesInChromium, TelestratorStrokesArriveOnceAndClearEmptiesTheList) {
  page->set_viewport(1024, 700, false);
  page->open(url("/telestrator"));
  page->click("[data-colour='#22b45a']");
  page->click("[data-width='0.024']");
  mouse_stroke({{0.2, 0.3}, {0.4, 0.5}, {0.6, 0.4}});
  // The first stroke must be answered before the second begins; otherwise the two requests could
  // arrive in either order and `strokes[0]` might be the touch stroke.
  settle();
  page->click("[data-colour='#ffffff']");
  page->click("[data-width='0.006']");
  touch_stroke({{0.7, 0.7}, {0.8, 0.6}, {0.9, 0.9}});
  settle();

  const auto strokes = live.engine->strokes();
  ASSERT_EQ(strokes.size(), 2u);
  const std::vector<std::pair<double, double>> mouse_points = {{0.2, 0.3}, {0.4, 0.5}, {0.6, 0.4}};
  const std::vector<std::pair<double, double>> touch_points = {{0.7, 0.7}, {0.8, 0.6}, {0.9, 0.9}};
  for (const auto& [stroke, expected] : {std::pair{strokes[0], mouse_points}, std::pair{strokes[1], touch_points}}) {
    ASSERT_EQ(stroke.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Points pass through screen pixels and back to fractions, so they are compared within a
      // hundredth of the canvas rather than exactly.
      EXPECT_NEAR(stroke.points[i].first, expected[i].first, 0.01);
      EXPECT_NEAR(stroke.points[i].second, expected[i].second, 0.01);
    }
  }
  // The page's #22b45a arrives as the bytes 0x22, 0xb4, 0x5a, with full alpha added.
  EXPECT_EQ(strokes[0].color, (std::array<std::uint8_t, 4>{0x22, 0xb4, 0x5a, 0xFF}));
  EXPECT_FLOAT_EQ(strokes[0].width, 0.024f);
  EXPECT_EQ(strokes[1].color, (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_FLOAT_EQ(strokes[1].width, 0.006f);

  page->click("#clear");
  settle();
  EXPECT_TRUE(live.engine->strokes().empty());
  EXPECT_TRUE(page->page_errors().empty());
}

TEST_F(PagesInChromium, RightToLeftLanguageLaysThePagesOutRightToLeft) {
  // The destructor puts English back however the scope is left, so later tests do not get Hebrew
  // pages.
  struct Hebrew {
    Hebrew() { i18n::set_language("he"); }
    ~Hebrew() { i18n::set_language("en"); }
  };
  {
    // Hebrew needs to be set only while the page is loaded; the checks below read the document the
    // browser already has.
    Hebrew hebrew;
    page->open(url("/telestrator"));
  }
  EXPECT_EQ(page->evaluate("[document.documentElement.lang, document.documentElement.dir,"
                           " getComputedStyle(document.body).direction]"),
            Json({"he", "rtl", "rtl"}));
}

TEST_F(PagesInChromium, Screenshots) {
  // A broken image also counts as complete, but its natural width is 0, so both conditions are
  // needed.
  const char* pictures_shown = "[...document.images].every((i) => i.complete && i.naturalWidth > 0)";
  page->set_viewport(390, 844, true);
  page->open(url("/"));
  // The tiles must come first: `every` is true for an empty list, so without them the wait for
  // pictures could end before there are any.
  ASSERT_TRUE(tiles_shown());
  ASSERT_TRUE(page->wait_until(pictures_shown));
  screenshot("controller_phone");

  page->set_viewport(1280, 1100, false);
  page->open(url("/"));
  ASSERT_TRUE(tiles_shown());
  ASSERT_TRUE(page->wait_until(pictures_shown));
  screenshot("controller_desktop");

  // One stroke the mixer has drawn into the program picture, and one still being drawn.
  page->set_viewport(1024, 700, false);
  page->open(url("/telestrator"));
  mouse_stroke({{0.1, 0.2}, {0.3, 0.5}, {0.5, 0.3}, {0.7, 0.6}});
  settle();
  // Each poll adds the picture's address to a list kept on the window if it is new. The first one
  // may predate the stroke, so the wait goes on until three different addresses have been seen.
  ASSERT_TRUE(page->wait_until("(() => { const p = document.getElementById('pgm'); window.__seen = window.__seen || [];"
                               " if (!window.__seen.includes(p.src)) window.__seen.push(p.src);"
                               " return window.__seen.length >= 3; })()"));
  page->click("[data-colour='#f0a020']");
  // Passing false leaves the button down, so the screenshot catches the stroke unfinished; the
  // release follows once the picture is taken.
  mouse_stroke({{0.2, 0.8}, {0.5, 0.7}, {0.8, 0.85}}, false);
  screenshot("telestrator");
  page->mouse("mouseReleased", 0, 0);

  page->open(url("/livelan"));
  screenshot("livelan");
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
