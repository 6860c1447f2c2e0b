// Ticker items, strip text, the places of the strip copies and the travel of a long-running
// ticker.
#include <gtest/gtest.h>

#include <cmath>

#include "../../src/template/render_parts.hpp"
#include "zelvan/media/ticker.hpp"

namespace zelvan::media {
namespace {

TEST(TickerItems, SplitsTrimsAndDropsEmpty) {
  EXPECT_EQ(ticker_items("A | B\nC||"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(ticker_items(" | \n ").empty());
  EXPECT_TRUE(ticker_items("").empty());
}

TEST(TickerStripText, SeparatorAfterEveryItem) {
  kind::Ticker ticker;
  ticker.separator = "-";
  EXPECT_EQ(ticker_strip_text("A | B\nC||", ticker), "A-B-C-");
  ticker.style.uppercase = true;
  ticker.separator = " ß ";
  EXPECT_EQ(ticker_strip_text("a|b", ticker), "A SS B SS ");
}

TEST(TickerStrip, NoItemsNoStrip) {
  EXPECT_FALSE(ticker_strip(" | ", kind::Ticker{}, 1.0f));
}

// A strip wider than a mask may be draws nothing, and is not laid out again every frame.
TEST(TickerStrip, OneTooWideToDrawIsLaidOutOnce) {
  kind::Ticker ticker;
  ticker.size = 100;
  ticker.color = {255, 255, 255, 255};
  ticker.text = std::string(4000, 'W');
  EXPECT_FALSE(ticker_strip(ticker.text, ticker, 1.0f));
  Layer layer;
  layer.bounds = {0, 900, 1920, 150};
  layer.kind = ticker;
  EXPECT_FALSE(layer_sprite(layer, {}, Timeline{std::nullopt, std::nullopt, 0}, 1920, 1080));
  const auto cached = strips_cache().get(sprite_key(layer, ticker.text, 1920, 1080));
  ASSERT_TRUE(cached) << "the failure is remembered";
  EXPECT_FALSE(*cached);
}

TEST(TickerStrip, MarginAndAdvance) {
  kind::Ticker ticker;
  ticker.size = 40;
  ticker.color = {255, 255, 255, 255};
  ticker.style.outline = 3;
  const auto strip = ticker_strip("Hello|World", ticker, 0.5f);
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->margin, 4u);  // ⌈3 × 0.5 + 2⌉
  EXPECT_GT(strip->advance, 20.0f);
  EXPECT_EQ(strip->frame->width, static_cast<std::uint32_t>(std::ceil(strip->advance)) + 2 * strip->margin);
}

TEST(TickerPositions, LeftAtRestStartsAtTheBoxLeftEdge) {
  // Box 100..1100, strip advance 300 drawn 300 wide; at rest the offset is the box width.
  const auto p = ticker_positions(TickerDirection::Left, 100, 1000, 300, 300, 1000);
  ASSERT_FALSE(p.empty());
  EXPECT_FLOAT_EQ(p.front(), 100.0f);
  EXPECT_EQ(p, (std::vector<float>{100, 400, 700, 1000}));
}

TEST(TickerPositions, LeftAtTakeInStartsAtTheRightEdge) {
  EXPECT_EQ(ticker_positions(TickerDirection::Left, 100, 1000, 300, 300, 0), (std::vector<float>{1100}));
}

TEST(TickerPositions, RightMovesTheOtherWay) {
  // At take-in the leading copy's right end touches the box's left edge.
  EXPECT_EQ(ticker_positions(TickerDirection::Right, 100, 1000, 300, 300, 0), (std::vector<float>{-200}));
  // At rest (offset P) the leading copy starts at the box's left edge, the next one behind it.
  EXPECT_EQ(ticker_positions(TickerDirection::Right, 100, 1000, 300, 300, 300), (std::vector<float>{100, -200}));
}

TEST(TickerPositions, AtMost201Copies) {
  EXPECT_EQ(ticker_positions(TickerDirection::Left, 0, 1000, 1, 1, 1000).size(), 201u);
  EXPECT_EQ(ticker_positions(TickerDirection::Right, 0, 1000, 1, 1, 1000).size(), 201u);
  EXPECT_TRUE(ticker_positions(TickerDirection::Left, 0, 1000, 0, 1, 1000).empty());
  // Travel beyond what 64-bit indices hold saturates instead of overflowing.
  EXPECT_LE(ticker_positions(TickerDirection::Right, 0, 1000, 1e-30f, 1, 3e38f).size(), 201u);
  EXPECT_LE(ticker_positions(TickerDirection::Left, 0, 1000, 1e-30f, 1, -3e38f).size(), 201u);
}

// Copies that overlap the box, as a set of pixel spans, must not change when the travel is
// reduced by whole advances.
TEST(TickerTravel, ReductionKeepsThePicture) {
  const float box_x = 50, box_w = 800, advance = 333.25f, drawn = 334;
  for (const double seconds : {0.0, 1.0, 3.3, 7.9, 60.0}) {
    const double exact = seconds * 150.0;
    const float reduced = ticker_travel(seconds, 150.0f, box_w, advance, drawn);
    const auto want = ticker_positions(TickerDirection::Left, box_x, box_w, advance, drawn, static_cast<float>(exact));
    const auto got = ticker_positions(TickerDirection::Left, box_x, box_w, advance, drawn, reduced);
    ASSERT_EQ(got.size(), want.size()) << seconds;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << seconds;
  }
}

TEST(TickerTravel, ADayOnAirStillMovesSmoothly) {
  // After 24 h at 150 px/s a float travel would step in units of 0.0156 px or more; the reduced
  // travel advances by the same 5 px every frame of 1/30 s.
  const double day = 86'400.0;
  const float advance = 997.0f;
  float previous = ticker_travel(day, 150.0f, 1920, advance, advance);
  EXPECT_LT(previous, 1920.0f + 2 * advance);
  for (int frame = 1; frame <= 30; ++frame) {
    const float now = ticker_travel(day + frame / 30.0, 150.0f, 1920, advance, advance);
    const float step = std::fmod(now - previous + advance, advance);
    EXPECT_NEAR(step, 5.0f, 1e-3) << frame;
    previous = now;
  }
}

}  // namespace
}  // namespace zelvan::media
