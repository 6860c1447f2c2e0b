// The studio's live-template input reading this server: the title taken on air is drawn, a
// changed value is redrawn and the take-off clears it, with nothing refused by the input's
// strict reader on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "server/live.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/render.hpp"

namespace zelvan::titles {
namespace {

using namespace std::chrono_literals;
using media::Template;

constexpr std::uint32_t W = 320;
constexpr std::uint32_t H = 180;

// Waits up to 15 s for `condition`, looking every few milliseconds; whether it held.
template <class F>
bool eventually(F condition) {
  const auto give_up = std::chrono::steady_clock::now() + 15s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

Template lower_third() {
  Template t;
  t.name = "Lower third";
  media::Layer band;
  band.name = "band";
  band.bounds = {80, 780, 1200, 200};
  band.kind = media::kind::Rect{{20, 40, 160, 230}, 12, std::nullopt, 0, media::opaque_black, false};
  media::Layer name;
  name.name = "name";
  name.bounds = {120, 800, 1100, 160};
  name.kind = media::kind::Text{"name", "", 90, true, {255, 255, 255, 255}, media::Align::Start, false, {}};
  t.layers = {band, name};
  return t;
}

bool blank(const picture::SharedFrame& frame) {
  return frame && std::all_of(frame->data.begin(), frame->data.end(), [](std::uint8_t b) { return b == 0; });
}

TEST(StudioLiveInput, DrawsRedrawsAndClearsTheTitleTakenOnAndOffAir) {
  const Template t = lower_third();
  auto live = std::make_shared<Live>(Template::default_template(), Template::default_template().default_values());
  auto server = start_on_air_server(live, 0);
  ASSERT_TRUE(server) << server.error().to_string();
  const auto input = media::InputRuntime::start(media::SourceKind::TemplateLive{on_air_url((*server)->port())}, W, H);
  const auto shows = [&](const media::FieldValues& values) {
    const picture::Frame expected = media::render(t, values, W, H).value();
    return eventually([&] {
      const auto frame = input->frame();
      return frame && *frame == expected;
    });
  };

  // The two names draw differently, so the redraw below is seen.
  ASSERT_NE(media::render(t, {{"name", "Ada Lovelace"}}, W, H).value(), media::render(t, {{"name", "Grace Hopper"}}, W, H).value());
  EXPECT_TRUE(blank(input->frame()));  // nothing is on air yet

  stamp_take(*live, true, media::now_ms());
  publish(*live, t, {{"name", "Ada Lovelace"}}, true);
  EXPECT_TRUE(shows({{"name", "Ada Lovelace"}}));

  publish(*live, t, {{"name", "Grace Hopper"}}, true);
  EXPECT_TRUE(shows({{"name", "Grace Hopper"}}));

  stamp_take(*live, false, media::now_ms());
  publish(*live, t, {{"name", "Grace Hopper"}}, false);
  EXPECT_TRUE(eventually([&] { return blank(input->frame()); }));
  EXPECT_EQ(input->error(), std::nullopt);
  input->stop();
}

}  // namespace
}  // namespace zelvan::titles
