// The side panel's frame and its Mixer and Buses tabs, read from the element tree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/audio/strip.hpp"
#include "app/audio/view.hpp"
#include "view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::detail::Kind;

InputInfo input(std::uint64_t id, std::string name, media::SourceKind kind, bool sound) {
  InputInfo i;
  i.id = id;
  i.config.name = std::move(name);
  i.config.kind = std::move(kind);
  i.has_audio = sound;
  return i;
}

// Lit toggles take their signal colour; dark ones the theme's neutral.
bool is_lit(const ui::detail::ButtonNode& button) {
  const auto background = look(button).background;
  return background == pieces::red || background == pieces::blue || background == pieces::amber ||
         background == pieces::green;
}

class AudioViewTest : public ::testing::Test {
 protected:
  AudioViewTest() {
    using K = media::SourceKind;
    studio.inputs = {input(1, "Camera", K::Camera{"cam", {}}, true), input(2, "Slides", K::Color{}, false),
                     input(3, "Desk microphone", K::Microphone{"mic"}, false),
                     input(4, "Room", K::SystemAudio{}, false), input(5, "Clip", K::File{"/a.mp4", false}, true)};
  }
  El panel() const { return audio::side_panel(studio); }
  static const Node& by_id(const El& tree, std::string_view id) {
    const Node* node = ui::inspect::find_id(tree.node(), id);
    EXPECT_NE(node, nullptr) << id;
    return *node;
  }
  static const ui::detail::PickListNode& source_list(const El& tree) {
    return static_cast<const ui::detail::PickListNode&>(by_id(tree, "headphone-source"));
  }

  Studio studio;
};

TEST(StripText, NamesAndGains) {
  EXPECT_EQ(audio::strip_name("Camera 12"), "Camera 12");
  EXPECT_EQ(audio::strip_name("Camera 123"), "Camera 1…");
  EXPECT_EQ(audio::strip_name("Caméra ëé1"), "Caméra ë…");  // characters, not bytes
  EXPECT_EQ(audio::strip_name("מצלמה ראשית"), "מצלמה רא…");
  EXPECT_EQ(audio::strip_name("ÄÖÜäöüßé9"), "ÄÖÜäöüßé9");
  struct Case {
    float volume;
    const char* text;
  };
  for (const Case& c : {Case{1.0f, "+0 dB"}, Case{0.707f, "-6 dB"}, Case{1.4f, "+6 dB"}, Case{2.0f, "+12 dB"},
                        Case{0.0001f, "-∞ dB"}, Case{0.0f, "-∞ dB"}, Case{0.00011f, "-158 dB"},
                        Case{std::numeric_limits<float>::quiet_NaN(), "-∞ dB"}})
    EXPECT_EQ(audio::level_text(c.volume), c.text) << c.volume;
}

TEST_F(AudioViewTest, TabsSwitchAndTheAlertsTabCountsAlerts) {
  studio.side_panel = SidePanel::Buses;
  El tree = panel();
  const Node& tabs = by_id(tree, "side-tabs");
  EXPECT_EQ(ui::inspect::texts(tabs), (std::vector<std::string>{"Mixer", "Buses", "Scopes", "Alerts"}));
  EXPECT_EQ(pressed(tree, "Mixer"), "SidePanel(Mixer)");
  EXPECT_EQ(pressed(tree, "Scopes"), "SidePanel(Scopes)");
  EXPECT_EQ(look(*button_showing(tabs, "Buses")).background, pieces::blue);
  EXPECT_NE(look(*button_showing(tabs, "Mixer")).background, pieces::blue);

  studio.alerts = {{"clip", "c", {}}, {"output", "o", {}}, {"input", "i", {}}};
  tree = panel();
  EXPECT_EQ(ui::inspect::texts(by_id(tree, "side-tabs")).back(), "⚠ Alerts (3)");
  EXPECT_EQ(pressed(tree, "⚠ Alerts (3)"), "SidePanel(Alerts)");

  const Node& frame = by_id(tree, "side-panel");
  EXPECT_EQ(frame.width, ui::Length(470));
  EXPECT_EQ(static_cast<const ui::detail::ContainerNode&>(frame).padding, ui::Padding(6));
  EXPECT_EQ(look(frame), ui::panel(ui::zelvan_theme()));
}

TEST_F(AudioViewTest, StripsForInputsWithSoundMicrophonesAndSystemSoundThenTheMaster) {
  const El tree = panel();
  const Node& strips = by_id(tree, "strips");
  std::vector<std::string> ids;
  for (const auto& child : strips.children) ids.push_back(child->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"strip-1", "strip-3", "strip-4", "strip-5"}));
  EXPECT_EQ(ui::inspect::texts(*strips.children[1]).front(), "Desk mic…");
  EXPECT_NE(ui::inspect::find_id(tree.node(), "master-strip"), nullptr);
  EXPECT_EQ(look(by_id(tree, "master-strip")).background, pieces::block_background);

  studio.inputs = {input(2, "Slides", media::SourceKind::Color{}, false)};
  const El empty = panel();
  EXPECT_TRUE(by_id(empty, "strips").children.empty());
  EXPECT_NE(ui::inspect::find_id(empty.node(), "master-strip"), nullptr);
}

TEST_F(AudioViewTest, StripControlsShowAndSendTheirState) {
  InputInfo& cam = studio.inputs[0];
  cam.config.volume = 2.0f;  // above the fader's top
  cam.config.muted = true;
  cam.config.audio_follows_video = false;
  cam.config.buses = 0b0000'0101;  // M and B
  cam.level = {1.5f, std::numeric_limits<float>::quiet_NaN()};
  const El tree = panel();
  const Node& strip = by_id(tree, "strip-1");
  const auto sliders = of_kind(strip, Kind::Slider);
  ASSERT_EQ(sliders.size(), 1u);
  const auto& fader = static_cast<const ui::detail::SliderNode&>(*sliders[0]);
  EXPECT_TRUE(fader.vertical);
  EXPECT_EQ(fader.value, 1.4f);
  EXPECT_EQ(fader.max, 1.4f);
  EXPECT_EQ(fader.step, 0.01f);
  EXPECT_EQ(debug_of(fader.on_change(0.5f)), "Volume(1, 0.5)");
  EXPECT_NE(ui::inspect::find_text(strip, "+12 dB"), nullptr);  // from the stored value
  const auto bars = of_kind(strip, Kind::ProgressBar);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(static_cast<const ui::detail::ProgressBarNode&>(*bars[0]).value, 1.0f);
  EXPECT_EQ(static_cast<const ui::detail::ProgressBarNode&>(*bars[1]).value, 0.0f);

  EXPECT_EQ(look(*button_showing(strip, "M")).background, pieces::red);
  EXPECT_NE(look(*button_showing(strip, "AFV")).background, pieces::blue);
  std::vector<std::string> lit;
  std::vector<ui::Color> colours;
  for (const Node* b : of_kind(strip, Kind::Button)) {
    const auto& button = static_cast<const ui::detail::ButtonNode&>(*b);
    if (!is_lit(button)) continue;
    lit.push_back(ui::inspect::texts(button).front());
    colours.push_back(*look(button).background);
  }
  EXPECT_EQ(lit, (std::vector<std::string>{"M", "M", "B"}));  // mute, bus M, bus B
  EXPECT_EQ(colours, (std::vector<ui::Color>{pieces::red, pieces::red, pieces::blue}));
  std::vector<std::string> presses;
  for (const Node* b : of_kind(strip, Kind::Button))
    presses.push_back(debug_of(static_cast<const ui::detail::ButtonNode&>(*b).on_press));
  EXPECT_EQ(presses, (std::vector<std::string>{"Mute(1)", "Solo(1)", "AudioFollow(1)", "Bus(1, 0)", "Bus(1, 1)",
                                               "Bus(1, 2)", "Bus(1, 3)", "Bus(1, 4)", "Bus(1, 5)", "Bus(1, 6)",
                                               "Bus(1, 7)"}));
  EXPECT_EQ(tips(strip), (std::vector<std::string>{i18n::t("studio.tip.pfl"), i18n::t("studio.tip.afv")}));
}

TEST_F(AudioViewTest, HeadphoneButtonLitOnlyWhileOnAndSoloingThatInput) {
  auto lit = [&](std::uint64_t id) {
    const El tree = panel();
    return is_lit(*button_showing(by_id(tree, "strip-" + std::to_string(id)), "🎧"));
  };
  studio.engine_state.headphones_source = MonitorSource::Solo{3};
  EXPECT_FALSE(lit(3));  // headphones off
  studio.engine_state.headphones_on = true;
  EXPECT_TRUE(lit(3));
  EXPECT_FALSE(lit(1));
  studio.engine_state.headphones_source = MonitorSource::Master{};
  EXPECT_FALSE(lit(3));
}

TEST_F(AudioViewTest, MasterStripSendsMasterMessages) {
  studio.engine_state.master_volume = 0.707f;
  studio.engine_state.master_mute = true;
  const El tree = panel();
  const Node& master = by_id(tree, "master-strip");
  EXPECT_EQ(ui::inspect::texts(master), (std::vector<std::string>{"Master", "-6 dB", "M"}));
  const auto& fader = static_cast<const ui::detail::SliderNode&>(*of_kind(master, Kind::Slider).at(0));
  EXPECT_EQ(debug_of(fader.on_change(1.2f)), "MasterVolume(1.2)");
  const auto& mute = *button_showing(master, "M");
  EXPECT_EQ(debug_of(mute.on_press), "MasterMute");
  EXPECT_EQ(look(mute).background, pieces::red);
}

TEST_F(AudioViewTest, BusesTabHasSevenStripsAndTheHeadphoneBlock) {
  studio.side_panel = SidePanel::Buses;
  studio.engine_state.bus_mute[2] = true;
  studio.engine_state.bus_volume[7] = 0.5f;
  El tree = panel();
  EXPECT_EQ(ui::inspect::find_id(tree.node(), "bus-0"), nullptr);
  for (std::size_t bus = 1; bus < 8; ++bus) {
    const Node& strip = by_id(tree, "bus-" + std::to_string(bus));
    EXPECT_EQ(ui::inspect::texts(strip).front(), std::string(audio::bus_letters[bus]));
    EXPECT_EQ(debug_of(button_showing(strip, "M")->on_press), "BusMute(" + std::to_string(bus) + ")");
    EXPECT_EQ(is_lit(*button_showing(strip, "M")), bus == 2) << bus;
  }
  const auto& fader = static_cast<const ui::detail::SliderNode&>(*of_kind(by_id(tree, "bus-7"), Kind::Slider).at(0));
  EXPECT_EQ(fader.value, 0.5f);
  EXPECT_EQ(debug_of(fader.on_change(0.25f)), "BusVolume(7, 0.25)");

  EXPECT_EQ(pressed(tree, "Off"), "Headphones(true)");
  studio.engine_state.headphones_on = true;
  tree = panel();
  EXPECT_EQ(pressed(tree, "On"), "Headphones(false)");
  EXPECT_EQ(look(*button_showing(tree.node(), "On")).background, pieces::green);
}

TEST_F(AudioViewTest, HeadphoneSourceListShowsTheSourceAndMapsAChoice) {
  studio.side_panel = SidePanel::Buses;
  studio.engine_state.headphones_source = MonitorSource::Bus{3};
  El tree = panel();
  const auto& list = source_list(tree);
  EXPECT_EQ(list.labels, (std::vector<std::string>{"Master", "Bus A", "Bus B", "Bus C", "Bus D", "Bus E", "Bus F",
                                                   "Bus G"}));
  EXPECT_EQ(list.selected, "Bus C");
  EXPECT_EQ(debug_of(list.on_select(0)), "HeadphonesSource(Master)");
  EXPECT_EQ(debug_of(list.on_select(3)), "HeadphonesSource(Bus(3))");
  EXPECT_EQ(debug_of(list.on_select(7)), "HeadphonesSource(Bus(7))");

  studio.engine_state.headphones_source = MonitorSource::Master{};
  EXPECT_EQ(source_list(tree = panel()).selected, "Master");
  studio.engine_state.headphones_source = MonitorSource::Solo{3};
  EXPECT_EQ(source_list(tree = panel()).selected, "🎧 Desk microphone");
  studio.engine_state.headphones_source = MonitorSource::Solo{99};
  EXPECT_EQ(source_list(tree = panel()).selected, "🎧 ");
  EXPECT_EQ(source_list(tree).labels.size(), 8u);  // the solo is no option

  const auto& volume = static_cast<const ui::detail::SliderNode&>(*of_kind(tree.node(), Kind::Slider).back());
  EXPECT_FALSE(volume.vertical);
  EXPECT_EQ(debug_of(volume.on_change(0.9f)), "HeadphonesVolume(0.9)");
}

TEST_F(AudioViewTest, RightToLeftMirrorsTheTabsButNotTheStrips) {
  const InLanguage hebrew("he");
  const El tree = panel();
  EXPECT_EQ(ui::inspect::texts(by_id(tree, "side-tabs")),
            (std::vector<std::string>{i18n::t("studio.side.alerts"), i18n::t("studio.side.scopes"),
                                      i18n::t("studio.side.buses"), i18n::t("studio.audio_mixer")}));
  const Node& strips = by_id(tree, "strips");
  EXPECT_EQ(strips.children.front()->id, "strip-1");
  EXPECT_EQ(strips.children.back()->id, "strip-5");
}

}  // namespace
}  // namespace zelvan::studio::testing
