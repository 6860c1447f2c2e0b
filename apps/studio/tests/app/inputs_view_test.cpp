// The input tiles and the grid, read through their element trees.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/inputs/tile_text.hpp"
#include "app/inputs/view.hpp"
#include "view_probe.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using ui::detail::Kind;
using Position = MediaInput::Position;

// Everything but the id, name and kind keeps its default, so a test sets just the state it is
// about.
InputInfo input(std::uint64_t id, std::string name, media::SourceKind kind = media::SourceKind::TestPattern{}) {
  InputInfo info;
  info.id = id;
  info.config.name = std::move(name);
  info.config.kind = std::move(kind);
  return info;
}

// One row of the table: change edits a default InputConfig, marks is the exact text expected, and
// what names the row when it fails.
struct MarksCase {
  const char* what;
  std::function<void(InputConfig&)> change;
  const char* marks;
};

TEST(TileMarks, FollowEffectsLayersTriggersAndOwnRecordingInOrder) {
  const std::vector<MarksCase> cases = {
      {"plain", [](InputConfig&) {}, ""},
      {"chroma key", [](InputConfig& c) { c.effects.chroma.enabled = true; }, "✨🟩"},
      {"LUT only", [](InputConfig& c) { c.effects.lut = "look.cube"; }, "✨"},
      {"crop at the tolerance", [](InputConfig& c) { c.effects.view.crop[2] = 0.001f; }, ""},
      {"crop past it", [](InputConfig& c) { c.effects.view.crop[2] = 0.002f; }, "✨"},
      {"zoom nudged below it", [](InputConfig& c) { c.effects.view.zoom = 1.0005f; }, ""},
      {"zoom", [](InputConfig& c) { c.effects.view.zoom = 1.5f; }, "✨"},
      {"pan", [](InputConfig& c) { c.effects.view.y = 0.4f; }, "✨"},
      {"colour correction", [](InputConfig& c) { c.effects.color.enabled = true; }, "✨"},
      {"blur of half a pixel", [](InputConfig& c) { c.effects.blur = 0.5f; }, ""},
      {"blur", [](InputConfig& c) { c.effects.blur = 0.6f; }, "✨"},
      {"layer", [](InputConfig& c) { c.layers.push_back({}); }, "▣"},
      {"end trigger", [](InputConfig& c) { c.triggers.on_end.push_back(Action::Cut{}); }, "⚡"},
      {"own recording", [](InputConfig& c) { c.dazeraredid = true; }, "◎"},
      {"everything",
       [](InputConfig& c) {
         // One setting from each group, so this row also fixes the order of the marks.
         c.effects.chroma.enabled = true;
         c.layers.push_back({});
         c.triggers.on_live.push_back(Action::Auto{});
         c.dazeraredid = true;
       },
       "✨🟩▣⚡◎"},
  };
  // A new config for each row keeps one row's change from leaking into the next.
  for (const auto& c : cases) {
    InputConfig config;
    c.change(config);
    EXPECT_EQ(inputs::status_marks(config), c.marks) << c.what;
  }
}

// A Position holds the time played and then the length. What is left is rounded down, so 500 ms
// into 10 s leaves 9.5 s and reads 00:00:09. 3725 s is 1 h, 2 min and 5 s, and hours run on past
// 99 instead of wrapping into days. Playing past the end, 12 s of 10 s, reads zero.
TEST(TileTimes, CountDownInWholeSecondsAndNeverBelowZero) {
  const std::vector<std::pair<std::optional<Position>, const char*>> cases = {
      {std::nullopt, "00:00:00"},
      {Position{0s, 0s}, "00:00:00"},
      {Position{0s, 187s}, "00:03:07"},
      {Position{500ms, 10s}, "00:00:09"},
      {Position{0s, 3725s}, "01:02:05"},
      {Position{0s, 100h}, "100:00:00"},
      {Position{12s, 10s}, "00:00:00"},
  };
  for (const auto& [position, text] : cases) EXPECT_EQ(inputs::remaining_time(position), text) << text;
  EXPECT_EQ(inputs::played_fraction(std::nullopt), 0.0f);
  // A zero length must give 0 and not a division by zero. Otherwise the fraction is played over
  // length, 5 / 20 = 0.25, and 30 / 20 is held at 1.
  EXPECT_EQ(inputs::played_fraction(Position{5s, 0s}), 0.0f);
  EXPECT_EQ(inputs::played_fraction(Position{5s, 20s}), 0.25f);
  EXPECT_EQ(inputs::played_fraction(Position{30s, 20s}), 1.0f);
}

// GoogleTest makes a new fixture for each test, so every test starts from a default Studio. A tile
// is a picture of the Studio when it was built: after a change to studio, call tile() again.
class TileTest : public ::testing::Test {
 protected:
  El tile(const InputInfo& info, std::size_t position = 0) { return inputs::input_tile(studio, position, info); }
  // Returns the colour by value, so it may be called on a temporary tile.
  static ui::Color border(const El& tile) { return look(tile.node()).border.color; }

  Studio studio;
};

// The same input passes through three states: neither output, preview, then both. Red for program
// must win over green for preview, and the Live button lights for program alone.
TEST_F(TileTest, BorderAndLiveButtonFollowProgramThenPreview) {
  const InputInfo cam = input(5, "Cam");
  EXPECT_EQ(border(tile(cam)), pieces::neutral_border);
  studio.engine_state.preview = 5;
  EXPECT_EQ(border(tile(cam)), pieces::green);
  EXPECT_EQ(look(*button_showing(tile(cam).node(), "Live")).background, ui::zelvan_theme().extended.secondary.base.color);
  studio.engine_state.program = 5;  // both program and preview
  El both = tile(cam);
  EXPECT_EQ(border(both), pieces::red);
  EXPECT_EQ(look(*button_showing(both.node(), "Live")).background, pieces::red);
  // Hovering must not replace the red, or the live state would vanish under the pointer.
  EXPECT_EQ(look(*button_showing(both.node(), "Live"), ui::ButtonStatus::Hovered).background, pieces::red);
}

// The position and the id differ on purpose: position 2 is shown as "3 ", counted from one, while
// the messages carry id 7.
TEST_F(TileTest, ControlsSendTheirMessagesForThisInput) {
  InputInfo cam = input(7, "Cam");
  // The 1 is the index of the chosen source, so "Two" is lit and pressing "One" asks for index 0.
  cam.config.submix = SubMix{{"One", "Two"}, 1};
  // The item index counts from zero, so {1, 5} reads "2 / 5".
  cam.item = MediaInput::Item{1, 5};
  El view = tile(cam, 2);
  EXPECT_EQ(ui::inspect::texts(view.node()).front(), "3 ");
  EXPECT_EQ(pressed(view, "⚙"), "Edit(7)");
  EXPECT_EQ(pressed(view, "✕"), "Remove(7)");
  EXPECT_EQ(pressed(view, "Preview"), "Preview(7)");
  EXPECT_EQ(pressed(view, "Live"), "QuickPlay(7)");
  // Overlay carries the slot and then the input id. Button "1" is slot 0 and button "8" is slot 7,
  // which here happens to equal the id.
  EXPECT_EQ(pressed(view, "1"), "Overlay(0, 7)");
  EXPECT_EQ(pressed(view, "8"), "Overlay(7, 7)");
  EXPECT_EQ(pressed(view, "One"), "SubMixSelect(7, 0)");
  EXPECT_EQ(look(*button_showing(view.node(), "Two")).background, pieces::blue);
  EXPECT_NE(ui::inspect::find_text(view.node(), "2 / 5"), nullptr);
  EXPECT_EQ(pressed(view, "◀"), "Step(7, -1)");
  EXPECT_EQ(pressed(view, "▶"), "Step(7, 1)");
  const auto areas = of_kind(view.node(), Kind::MouseArea);
  // A single mouse area handles both gestures: one press previews and a double click goes live,
  // the same messages as the Preview and Live buttons.
  ASSERT_EQ(areas.size(), 1u);
  const auto& box = static_cast<const ui::detail::MouseAreaNode&>(*areas[0]);
  EXPECT_EQ(debug_of(box.on_press), "Preview(7)");
  EXPECT_EQ(debug_of(box.on_double_click), "QuickPlay(7)");
  EXPECT_EQ(tips(view.node())[2], "Show on top of program as overlay 1");
}

TEST_F(TileTest, OverlayButtonLightsOnlyWhileItsSlotShowsThisInput) {
  // The slot already names input 5 but is off, so its button stays unlit. Slot 3 belongs to the
  // button marked "4".
  studio.engine_state.overlays[3] = {5, false};
  EXPECT_NE(look(*button_showing(tile(input(5, "Cam")).node(), "4")).background, pieces::amber);
  studio.engine_state.overlays[3].on = true;
  EXPECT_EQ(look(*button_showing(tile(input(5, "Cam")).node(), "4")).background, pieces::amber);
  // The slot is on, but for input 5, so the tile of input 6 must not light.
  EXPECT_NE(look(*button_showing(tile(input(6, "Other")).node(), "4")).background, pieces::amber);
}

TEST_F(TileTest, ThumbnailOrEllipsisWhileNoneHasArrived) {
  El waiting = tile(input(5, "Cam"));
  EXPECT_NE(ui::inspect::find_text(waiting.node(), "…"), nullptr);
  EXPECT_EQ(ui::inspect::find_id(waiting.node(), "thumbnail"), nullptr);
  // Four bytes a pixel: 224 × 126 × 4 = 112896. The shared pointer goes into the Picture beside
  // the raw one, so the pixels have an owner there.
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(224 * 126 * 4);
  // Thumbnails are looked up by input id, not by place in the grid.
  studio.thumbnails[5] = ui::ImageHandle(ui::Picture{224, 126, pixels->data(), pixels});
  El shown = tile(input(5, "Cam"));
  EXPECT_EQ(ui::inspect::find_text(shown.node(), "…"), nullptr);
  const auto* image = static_cast<const ui::detail::ImageNode*>(ui::inspect::find_id(shown.node(), "thumbnail"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->handle, studio.thumbnails[5]);  // handed on, not rebuilt
}

// A microphone has no picture to switch, so its tile drops the Live and overlay buttons and shows
// one level bar. A press on the tile still sends Preview.
TEST_F(TileTest, SoundOnlyInputShowsItsLevelInsteadOfSwitching) {
  InputInfo mic = input(9, "Mic", media::SourceKind::Microphone{"usb"});
  // The second level is over full scale on purpose: the bar must stop at 1.0.
  mic.level = {0.25f, 1.7f};
  El view = tile(mic);
  EXPECT_NE(ui::inspect::find_text(view.node(), "🎤"), nullptr);
  EXPECT_EQ(button_showing(view.node(), "Live"), nullptr);
  EXPECT_EQ(button_showing(view.node(), "1"), nullptr);
  const auto bars = of_kind(view.node(), Kind::ProgressBar);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(static_cast<const ui::detail::ProgressBarNode*>(bars[0])->value, 1.0f);
  const auto& box = static_cast<const ui::detail::MouseAreaNode&>(*of_kind(view.node(), Kind::MouseArea)[0]);
  EXPECT_EQ(debug_of(box.on_press), "Preview(9)");
}

TEST_F(TileTest, FileTransportShowsStateSliderAndTimeLeft) {
  // No position is set yet, so the slider rests at 0 and the time left reads zero.
  InputInfo clip = input(4, "Clip", media::SourceKind::File{"/media/a.mp4", false});
  El unknown = tile(clip);
  EXPECT_EQ(pressed(unknown, "▶"), "Play(4)");
  EXPECT_EQ(pressed(unknown, "⏮"), "Restart(4)");
  EXPECT_NE(ui::inspect::find_text(unknown.node(), "00:00:00"), nullptr);
  // The node returned belongs to the tree passed in, so that tree needs a name that outlives the
  // pointer. at(0) throws if the tile has no slider.
  auto slider = [](const El& view) {
    return static_cast<const ui::detail::SliderNode*>(of_kind(view.node(), Kind::Slider).at(0));
  };
  EXPECT_EQ(slider(unknown)->value, 0.0f);
  EXPECT_EQ(slider(unknown)->step, 0.001f);
  // The slider works in fractions of the length, and Seek passes the fraction on without turning
  // it into seconds.
  EXPECT_EQ(debug_of(slider(unknown)->on_change(0.5f)), "Seek(4, 0.5)");

  clip.playing = true;
  // 60 s of 240 s puts the slider at 0.25 and leaves 180 s, shown as 00:03:00.
  clip.position = Position{60s, 240s};
  El playing = tile(clip);
  EXPECT_EQ(pressed(playing, "⏸"), "Pause(4)");
  EXPECT_EQ(slider(playing)->value, 0.25f);
  EXPECT_NE(ui::inspect::find_text(playing.node(), "00:03:00"), nullptr);
}

TEST_F(TileTest, ErrorTextInRedUnderTheControls) {
  InputInfo cam = input(5, "Cam");
  cam.error = "device vanished";
  const El view = tile(cam);
  const auto* error = ui::inspect::find_text(view.node(), "device vanished");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->color, pieces::red);
  EXPECT_EQ(error->size, 10.0f);
  // Being the last text in the tree is what places the error below the controls.
  EXPECT_EQ(ui::inspect::texts(view.node()).back(), "device vanished");
}

// Rows inside a tile are mirrored, but the column keeps its top-to-bottom order and the grid still
// starts with the first input.
TEST_F(TileTest, RightToLeftMirrorsTheTileRowsButNotTheColumnOrGrid) {
  InputInfo cam = input(5, "Cam");
  cam.config.submix = SubMix{{"One", "Two"}, 0};
  studio.inputs = {cam, input(6, "Second")};
  // Created before either tree is built, so that both are laid out for Hebrew.
  const InLanguage hebrew("he");
  El view = tile(cam);
  // The column's children are reached by index: 0 is the header, 1 the thumbnail and 3 the overlay
  // buttons. A new row above any of these shifts the indexes used below.
  const Node& column = *view.node().children.at(0);
  const Node& header = *column.children.at(0);
  EXPECT_EQ(header.children.back()->kind, Kind::Text);  // the number now ends the row
  EXPECT_EQ(child_texts(header).back(), " 1");  // its blank now on the name's side
  EXPECT_EQ(column.children.at(1)->kind, Kind::MouseArea);  // thumbnail still second
  const auto wraps = of_kind(view.node(), Kind::Wrap);
  ASSERT_EQ(wraps.size(), 1u);
  EXPECT_TRUE(static_cast<const ui::detail::WrapNode*>(wraps[0])->right_to_left);  // the sub-mix sources
  const auto overlay_texts = ui::inspect::texts(*column.children.at(3));
  // Mirrored, the overlay buttons run from 8 down to 1.
  EXPECT_EQ(overlay_texts.front(), "8");

  El grid = inputs::inputs_grid(studio);
  const auto grid_wraps = of_kind(grid.node(), Kind::Wrap);
  const auto* tiles = static_cast<const ui::detail::WrapNode*>(grid_wraps.at(0));
  EXPECT_FALSE(tiles->right_to_left);
  EXPECT_EQ(tiles->children.at(0)->id, "input-5");
  EXPECT_EQ(tiles->children.at(1)->id, "input-6");
}

// The add tile is a child of the same wrap as the inputs: one child when there are none, three for
// two inputs, with the button last.
TEST_F(TileTest, GridEndsWithTheAddInputTile) {
  El empty = inputs::inputs_grid(studio);
  EXPECT_EQ(pressed(empty, "Add input"), "OpenAddInput");
  EXPECT_EQ(of_kind(empty.node(), Kind::Wrap).at(0)->children.size(), 1u);
  studio.inputs = {input(1, "A"), input(2, "B")};
  El two = inputs::inputs_grid(studio);
  const Node& tiles = *of_kind(two.node(), Kind::Wrap).at(0);
  ASSERT_EQ(tiles.children.size(), 3u);
  EXPECT_EQ(tiles.children.back()->kind, Kind::Button);
  EXPECT_EQ(tiles.children.back()->width, ui::Length(150));
}

}  // namespace
}  // namespace zelvan::studio::testing

namespace zelvan::studio::testing {
namespace {

// The ids of the input tiles the grid built, in order.
std::vector<std::string> tile_ids(const El& grid) {
  std::vector<std::string> ids;
  // The wrap can also hold the add tile, so only ids with the input prefix are kept.
  for (const auto& tile : of_kind(grid.node(), Kind::Wrap).at(0)->children)
    if (tile->id.starts_with("input-")) ids.push_back(tile->id);
  return ids;
}

// Both ends are included: ids_of(1, 12) gives twelve ids.
std::vector<std::string> ids_of(std::uint64_t first, std::uint64_t last) {
  std::vector<std::string> ids;
  for (std::uint64_t id = first; id <= last; ++id) ids.push_back("input-" + std::to_string(id));
  return ids;
}

// Four tiles to a row in 1000 pixels, rows 213.5 apart (a tile of 205.5 and 8 between).
TEST_F(TileTest, GridOfAThousandInputsBuildsTheRowsInViewAndOneEachSide) {
  // Ids run in grid order from 1, so input n is in row (n - 1) / 4, counted from zero.
  for (std::uint64_t id = 1; id <= 1000; ++id) studio.inputs.push_back(input(id, "Colour " + std::to_string(id)));
  // There is no row above the first, so only row 2 is added: three rows of four, ids 1 to 12.
  studio.inputs_viewport = {0, 1000, 400};  // rows 0 and 1 in view
  EXPECT_EQ(tile_ids(inputs::inputs_grid(studio)), ids_of(1, 12));
  // The 4 is the space above the first row, and the extra 10 puts the view a little way into row
  // 100. With a row added on each side, rows 99 to 102 are built: ids 99 × 4 + 1 = 397 to 103 × 4
  // = 412.
  studio.inputs_viewport = {4 + 213.5f * 100 + 10, 1000, 400};  // rows 100 and 101
  El scrolled = inputs::inputs_grid(studio);
  EXPECT_EQ(tile_ids(scrolled), ids_of(397, 412));
  // The add tile belongs to the last row, so it too is left out while that row is far from view.
  EXPECT_EQ(button_showing(scrolled.node(), "Add input"), nullptr);
  // The inputs fill rows 0 to 249 exactly, which leaves the add tile alone in row 250. An offset
  // far too large must still show the end of the grid and not an empty area.
  studio.inputs_viewport = {1e9f, 1000, 400};  // past the end: the last rows and the add tile
  El end = inputs::inputs_grid(studio);
  EXPECT_EQ(tile_ids(end), ids_of(997, 1000));
  EXPECT_EQ(pressed(end, "Add input"), "OpenAddInput");
}

TEST_F(TileTest, GridTellsItsViewportAsAMessage) {
  El grid = inputs::inputs_grid(studio);
  const auto& scroll = static_cast<const ui::detail::ScrollableNode&>(*of_kind(grid.node(), Kind::Scrollable).at(0));
  // Stops the test here if no callback is set, since the next check calls it.
  ASSERT_TRUE(scroll.on_scroll);
  EXPECT_EQ(debug_of(scroll.on_scroll({640, 1000, 400})),
            "InputsScrolled(Viewport { offset: 640.0, width: 1000.0, height: 400.0 })");
}

}  // namespace
}  // namespace zelvan::studio::testing
