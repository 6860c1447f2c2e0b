// The main window at the least size the studio allows, offscreen, in English and in languages
// with long words: the T-bar stays a lever an operator can pull, and neither it nor the bottom
// bar's buttons move when outputs start (a click meant for one must not land on another).
#include <gtest/gtest.h>

#include <QWidget>
#include <array>
#include <map>
#include <string>

#include "harness.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::testing {
namespace {

constexpr int least_width = 1280, least_height = 720;
constexpr int tbar_least_height = 100;
constexpr std::array<const char*, 8> bar_buttons{"add-input",   "livelan", "virtual-camera",  "ndi",
                                                 "dazeraredid", "record",  "stream-settings", "stream"};

class SmallWindow : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    env().unset("ZELVAN_UI_SCRIPT");
  }
  void TearDown() override {
    i18n::set_language("en");
    TempEnv::TearDown();
  }
  static QRect place(Harness& h, const char* id) {
    const QWidget* w = h.widget(id);
    if (!w) return {};
    return {w->mapTo(w->window(), QPoint(0, 0)), w->size()};
  }
  static std::map<std::string, QRect> buttons(Harness& h) {
    std::map<std::string, QRect> at;
    for (const char* id : bar_buttons) at[id] = place(h, id);
    return at;
  }
};

TEST_F(SmallWindow, TheWindowMayNotBeMadeSmallerThanTheLeastSize) {
  Harness h;
  h.resize(800, 500);
  const QWidget* window = h.widget("bottom-bar")->window();
  EXPECT_EQ(window->size(), QSize(least_width, least_height));
}

TEST_F(SmallWindow, TheTBarKeepsAHeightAnOperatorCanPull) {
  for (const char* language : {"en", "de", "he", "ja"}) {
    env().set("LANGUAGE", language);
    Harness h;
    h.fail_recording("Could not write to /recordings/show.mp4: disk full");
    h.step();
    ASSERT_TRUE(h.studio().error) << "the banner takes its share of the height";
    h.resize(least_width, least_height);
    const QRect bar = place(h, "tbar"), panel = place(h, "transition-panel");
    EXPECT_GE(bar.height(), tbar_least_height) << language;
    EXPECT_EQ(bar.width(), 16) << language;
    EXPECT_LE(bar.bottom(), panel.bottom()) << language << ": inside its panel";
    EXPECT_LE(place(h, "ftb").bottom(), panel.bottom()) << language << ": every button fits the panel";
  }
}

TEST_F(SmallWindow, TheBottomBarsButtonsStayPutWhenOutputsStart) {
  for (const char* language : {"en", "de", "he"}) {
    env().set("LANGUAGE", language);
    Harness h;
    h.resize(least_width, least_height);
    const auto before = buttons(h);
    for (const auto& [id, box] : before) ASSERT_FALSE(box.isEmpty()) << language << " " << id;
    const QRect tbar = place(h, "tbar");
    EXPECT_GE(tbar.height(), tbar_least_height) << language;

    // A recording and two streams to one server, with their chips, the no-sound warning and
    // the toast all at once.
    using D = DestinationField;
    for (std::size_t i : {0u, 1u}) {
      h.send(Message::DestinationChanged{i, D::Platform{Platform::CustomRtmp}});
      h.send(Message::DestinationChanged{i, D::Enabled{true}});
      h.send(Message::DestinationChanged{i, D::Url{"rtmp://127.0.0.1:1935/live" + std::to_string(i)}});
    }
    h.send(Message::ToggleRecord{});
    h.send(Message::ToggleStream{});
    h.send(Message::CloseDialog{});
    for (const auto& output : h.outputs()) output->set_status(media::OutputStatus::Live);
    h.step(40);
    ASSERT_EQ(h.studio().streams.size(), 2u);
    ASSERT_TRUE(h.studio().recording);
    EXPECT_EQ(buttons(h), before) << language;
    EXPECT_EQ(place(h, "tbar"), tbar) << language << ": the bar did not grow into the desk";
    const QRect chips = place(h, "output-chips");
    for (const auto& [id, box] : before) EXPECT_FALSE(chips.intersects(box)) << language << " " << id;
    EXPECT_EQ(place(h, "bottom-bar").bottom(), least_height - 1) << language;
  }
}

TEST_F(SmallWindow, EachStreamChipNamesItsDestination) {
  Harness h;
  using D = DestinationField;
  h.send(Message::DestinationChanged{0, D::Enabled{true}});  // YouTube
  h.send(Message::DestinationChanged{3, D::Platform{Platform::CustomRtmp}});
  h.send(Message::DestinationChanged{3, D::Enabled{true}});
  h.send(Message::DestinationChanged{3, D::Url{"rtmp://127.0.0.1/live"}});
  h.send(Message::DestinationChanged{4, D::Enabled{true}});
  h.send(Message::DestinationChanged{4, D::Url{"rtmp://127.0.0.1:1936/other"}});
  h.send(Message::ToggleStream{});
  ASSERT_EQ(h.studio().streams.size(), 3u);
  std::vector<std::string> names;
  for (const auto id : h.studio().streams) names.push_back(h.studio().stream_names.at(id));
  EXPECT_EQ(names, (std::vector<std::string>{"1 YouTube", "4 127.0.0.1", "5 127.0.0.1"}));
}

}  // namespace
}  // namespace zelvan::studio::testing
