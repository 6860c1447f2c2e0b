// Template-file and live-template inputs: when they draw, when their render threads end, how a
// take in and out is timed, and what their failures leave behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <thread>

#include "render/support.hpp"
#include "titles_input/loopback_server.hpp"
#include "zelvan/base/atomic_file.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;
using render_testing::alpha_at;
using render_testing::rect_layer;
using titles_testing::await_served;
using titles_testing::eventually;
using titles_testing::LoopbackServer;
using titles_testing::transparent;

// A sixth of the 1920 x 1080 space in which the layers' bounds are given, so a layer's row 300
// falls on picture row 50.
constexpr std::uint32_t W = 320;
constexpr std::uint32_t H = 180;

// A missing frame reads as 0, so waits for an opaque centre can begin before anything has been
// drawn.
std::uint8_t centre_alpha(const picture::SharedFrame& frame) { return frame ? alpha_at(*frame, W / 2, H / 2) : 0; }

// A white full-picture box that fades in over `in_secs` and out over `out_secs`.
Template fading_box(float in_secs, float out_secs = 0.5f) {
  Template t;
  t.name = "box";
  Layer box = rect_layer({0, 0, 1920, 1080});
  // With 0 the box has no entry animation and is at full strength from its first drawing, which
  // makes a template of this box alone a still one.
  if (in_secs > 0) box.anim_in = {AnimKind::Fade, in_secs, 0};
  box.anim_out = {AnimKind::Fade, out_secs, 0};
  t.layers.push_back(box);
  return t;
}

// Shows the value named "name". Its bounds end at row 300 of 1080, above the clock layer, so the
// two can be compared apart.
Layer name_layer() {
  Layer layer;
  layer.name = "name";
  layer.bounds = {100, 100, 1000, 200};
  layer.kind = kind::Text{"name", "Default", 90, true, {255, 0, 0, 255}, Align::Start, false, {}};
  return layer;
}

// Keeps a template changing for as long as it is on show. It starts at row 700 of 1080, well below
// the name layer.
Layer clock_layer() {
  Layer layer;
  layer.name = "clock";
  layer.bounds = {100, 700, 800, 200};
  kind::Clock clock;
  clock.size = 90;
  clock.color = {255, 255, 0, 255};
  clock.mode = ClockMode::CountUp;
  clock.format = "MM:SS.t";
  layer.kind = clock;
  return layer;
}

// Watches the input's picture until it has stayed the same for `quiet`; the distinct pictures seen.
std::size_t pictures_until_quiet(const InputRuntime& input, std::chrono::milliseconds quiet) {
  // Pictures are told apart by address, not by pixels. The one on show at the start is not
  // counted, so 0 means that no new picture was seen.
  std::set<const picture::Frame*> seen;
  picture::SharedFrame last = input.frame();
  auto since = std::chrono::steady_clock::now();
  // A bound for inputs that never fall quiet, such as one with a clock.
  const auto give_up = since + 20s;
  while (std::chrono::steady_clock::now() - since < quiet && std::chrono::steady_clock::now() < give_up) {
    picture::SharedFrame now = input.frame();
    if (now != last) {
      seen.insert(now.get());
      last = std::move(now);
      // Each new picture starts the quiet period afresh.
      since = std::chrono::steady_clock::now();
    }
    // Pictures replaced between two looks are missed, so tests with an animation ask for a minimum
    // count and not an exact one.
    std::this_thread::sleep_for(2ms);
  }
  return seen.size();
}

// Runs an input on template files kept under the fixture's own root directory. A test holds one
// input at a time, in `input`.
class TemplateInput : public testing::TempEnv {
 protected:
  std::filesystem::path save(const Template& t, const std::string& name = "title.json") {
    const auto path = root() / name;
    EXPECT_TRUE(t.save(path));
    return path;
  }
  // Returns once the template is built: drawn, or refused with an error text.
  std::shared_ptr<InputRuntime> start(const std::filesystem::path& path, std::map<std::string, std::string> values = {}) {
    input = InputRuntime::start(SourceKind::Template{path, std::move(values)}, W, H);
    // The frame stays null until the template is built, so one of the two turning up marks the end
    // of the build.
    EXPECT_TRUE(eventually([&] { return input->frame() || input->error(); }));
    return input;
  }
  void TearDown() override {
    // The input is stopped before the base class tears down, as its template files live under
    // root().
    if (input) input->stop();
    testing::TempEnv::TearDown();
  }
  std::shared_ptr<InputRuntime> input;
};

TEST_F(TemplateInput, StillTemplateIsDrawnAtBuildAndAgainOnlyForNewValues) {
  Template t = fading_box(0);
  t.layers.push_back(name_layer());
  const auto path = save(t);
  start(path, {{"name", "Ada"}});
  ASSERT_EQ(input->error(), std::nullopt);
  const picture::SharedFrame built = input->frame();
  ASSERT_TRUE(built);
  // The input's picture must match a direct render byte for byte.
  EXPECT_EQ(*built, render(t, {{"name", "Ada"}}, W, H).value());
  EXPECT_EQ(pictures_until_quiet(*input, 300ms), 0u);  // no render thread

  // No wait follows: the new picture is already in place when set_template_values returns.
  ASSERT_TRUE(input->set_template_values(path, {{"name", "Grace"}}));
  EXPECT_EQ(*input->frame(), render(t, {{"name", "Grace"}}, W, H).value());
}

TEST_F(TemplateInput, HalfSecondEntryIsRedrawnUntilItHasEnteredThenTheThreadEnds) {
  const Template t = fading_box(0.5f);
  start(save(t));
  EXPECT_LT(centre_alpha(input->frame()), 255);  // drawn at the start of its entry
  // The quiet period is three times the entry's 0.5 seconds, so a pause in the middle of the fade
  // does not end the watch early.
  EXPECT_GE(pictures_until_quiet(*input, 1500ms), 2u);
  EXPECT_EQ(centre_alpha(input->frame()), 255);
  // A second watch that sees nothing new shows that redrawing ended with the entry.
  EXPECT_EQ(pictures_until_quiet(*input, 300ms), 0u);
}

TEST_F(TemplateInput, ClockKeepsBeingRedrawnAndNewValuesStayInItsFrames) {
  Template t = fading_box(0);
  t.layers.push_back(name_layer());
  t.layers.push_back(clock_layer());
  const auto path = save(t);
  start(path);
  const picture::SharedFrame first = input->frame();
  // Proves that the render thread is drawing before the values are changed under it.
  ASSERT_TRUE(eventually([&] { return input->frame() != first; }));
  ASSERT_TRUE(input->set_template_values(path, {{"name", "Changed"}}));
  const picture::SharedFrame after = input->frame();
  // `after` may be the picture that set_template_values drew itself. Waiting for a later one makes
  // sure the check below looks at a frame from the thread, which could otherwise still use the old
  // values.
  ASSERT_TRUE(eventually([&] { return input->frame() != after; }));
  // Later frames of the thread show the new name: the name's rows match a drawing with it.
  const picture::Frame with_new = render(t, {{"name", "Changed"}}, W, H).value();
  const picture::Frame frame = *input->frame();
  const std::size_t row_bytes = std::size_t{W} * 4;
  // 180 * 300 / 1080 = 50 rows of 320 * 4 = 1280 bytes, so the first 64000 bytes are compared. The
  // clock starts at row 116; comparing whole pictures would fail whenever it had moved on.
  const std::size_t name_rows_end = std::size_t{H} * 300 / 1080;
  EXPECT_TRUE(std::equal(frame.data.begin(), frame.data.begin() + name_rows_end * row_bytes, with_new.data.begin()));
}

TEST_F(TemplateInput, FileWithAnotherFormatTagFailsWithItsPath) {
  const auto path = write("other.json", R"({"format": "someone-else-1", "name": "x", "layers": []})");
  start(path);
  ASSERT_TRUE(input->error());
  // rfind with position 0 tests for a prefix: the text must begin with the path.
  EXPECT_EQ(input->error()->rfind(path.string() + ": ", 0), 0u) << *input->error();
  // A template file that fails at the start leaves no frame at all, whereas a live input begins
  // with a transparent one.
  EXPECT_EQ(input->frame(), nullptr);
}

TEST_F(TemplateInput, UnreadableFileOnNewValuesIsReturnedAndKeptAsTheErrorText) {
  const Template t = fading_box(0);
  const auto path = save(t);
  start(path);
  const picture::SharedFrame shown = input->frame();
  const auto missing = root() / "gone.json";
  // The failure reaches the caller as the returned status and stays readable through error(),
  // while the picture remains the very same frame.
  const Status refused = input->set_template_values(missing, {});
  ASSERT_FALSE(refused);
  ASSERT_TRUE(input->error());
  EXPECT_EQ(input->error()->rfind(missing.string() + ": ", 0), 0u) << *input->error();
  EXPECT_EQ(input->frame(), shown);

  // A later success clears the error text.
  ASSERT_TRUE(input->set_template_values(path, {}));
  EXPECT_EQ(input->error(), std::nullopt);
}

// The on-air document as the title designer sends it.
std::string on_air(const Template& t, bool visible, const std::string& values = "{}") {
  // `values` is pasted in as JSON text, so the caller must pass a complete object with its strings
  // already escaped.
  return R"({"template": )" + t.to_json().value() + R"(, "values": )" + values + R"(, "visible": )" +
         (visible ? "true" : "false") + R"(, "shown_at_ms": 1})";
}

class LiveInput : public TemplateInput {
 protected:
  // Unlike start(), this does not wait: on return the input may not have polled yet, and tests
  // wait for the state they need.
  void start_live(const std::string& body) {
    server.set_reply({200, body});
    input = InputRuntime::start(SourceKind::TemplateLive{server.url()}, W, H);
  }
  // Declared in the derived class, so it is destroyed before the base's `input`. TearDown stopping
  // the input first is what keeps it from polling a server that is gone.
  LoopbackServer server;
};

TEST_F(LiveInput, HiddenFromTheFirstPollShowsNothingEvenWithAClock) {
  Template t = fading_box(0);
  t.layers.push_back(clock_layer());
  start_live(on_air(t, false));
  // Taken right after the start, so it is the blank the input begins with. After four replies the
  // same pointer must still be there: a hidden title draws nothing, even though its clock would
  // call for redrawing.
  const picture::SharedFrame blank = input->frame();
  ASSERT_TRUE(transparent(blank));
  ASSERT_TRUE(await_served(server, 4));
  EXPECT_EQ(input->frame(), blank);
  EXPECT_EQ(input->error(), std::nullopt);
}

TEST_F(LiveInput, UnchangedStillTitleOnAirIsDrawnOnce) {
  start_live(on_air(fading_box(0), true));
  ASSERT_TRUE(eventually([&] { return centre_alpha(input->frame()) == 255; }));
  const picture::SharedFrame drawn = input->frame();
  // The title has no animation or clock, so repeated replies with the same body give no reason for
  // another drawing.
  ASSERT_TRUE(await_served(server, 4));
  EXPECT_EQ(input->frame(), drawn);
}

TEST_F(LiveInput, DocumentWithoutVisibleSetsTheErrorAndValuesMayBeLeftOut) {
  const Template t = fading_box(0);
  start_live(R"({"template": )" + t.to_json().value() + "}");
  ASSERT_TRUE(eventually([&] { return input->error().has_value(); }));
  // The text must name the missing field and also give the place in the body.
  EXPECT_NE(input->error()->find("visible"), std::string::npos) << *input->error();
  EXPECT_NE(input->error()->find(" at line "), std::string::npos) << *input->error();
  EXPECT_TRUE(transparent(input->frame()));

  server.set_reply({200, R"({"template": )" + t.to_json().value() + R"(, "visible": true})"});
  EXPECT_TRUE(eventually([&] { return centre_alpha(input->frame()) == 255; }));
  // Checked without a wait, so the error has to be gone by the time the title shows.
  EXPECT_EQ(input->error(), std::nullopt);
}

TEST_F(LiveInput, SeenHiddenAndVisibleAgainRestartsTheEntry) {
  // The exit takes 3 seconds, long enough for the next reply to arrive while the title is still
  // fading out.
  const Template t = fading_box(1.0f, 3.0f);
  start_live(on_air(t, true));
  ASSERT_TRUE(eventually([&] { return centre_alpha(input->frame()) == 255; }));
  server.set_reply({200, on_air(t, false)});
  ASSERT_TRUE(eventually([&] { return centre_alpha(input->frame()) < 255; }));  // the exit has begun
  server.set_reply({200, on_air(t, true)});
  // A new entry from the moment it is seen again, not the slow exit carrying on.
  EXPECT_TRUE(eventually([&] { return centre_alpha(input->frame()) < 120; }));
  // Both waits are needed. An exit carrying on would also fall below 120 but not climb back to
  // 255, and a title put straight back at full strength would reach 255 without the dip.
  EXPECT_TRUE(eventually([&] { return centre_alpha(input->frame()) == 255; }));
}

TEST_F(LiveInput, OnAirProgramGoingSilentKeepsTheTitleThenItsHidingPlaysTheExit) {
  const Template t = fading_box(0, 0.3f);
  start_live(on_air(t, true));
  ASSERT_TRUE(eventually([&] { return centre_alpha(input->frame()) == 255; }));
  server.set_reply({503, "down"});
  // The error marks that the 503 has been handled; only then does a centre still at 255 show that
  // the failure left the title alone.
  ASSERT_TRUE(eventually([&] { return input->error().has_value(); }));
  EXPECT_EQ(centre_alpha(input->frame()), 255);
  server.set_reply({200, on_air(t, false)});
  // Hiding still works after the failed polls: the 0.3 second fade runs and ends in an all-zero
  // picture.
  EXPECT_TRUE(eventually([&] { return transparent(input->frame()); }));
  EXPECT_EQ(input->error(), std::nullopt);
}

TEST_F(LiveInput, PictureFieldNamingAFifoIsSkippedWithoutBlocking) {
  const auto fifo = root() / "pipe.png";
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // does so here. An input that simply opened the path would hang before drawing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Template t = fading_box(0);
  Layer picture;
  picture.name = "picture";
  // Covers the top left quarter, pixels 0 to 159 by 0 to 89. The centre pixel, 160 by 90, lies
  // just outside it, so its alpha comes from the box.
  picture.bounds = {0, 0, 960, 540};
  picture.kind = kind::Image{"", 1, "photo"};
  t.layers.push_back(picture);
  start_live(on_air(t, true, R"({"photo": ")" + fifo.string() + R"("})"));
  EXPECT_TRUE(eventually([&] { return centre_alpha(input->frame()) == 255; }));
}

TEST_F(LiveInput, DocumentWithTooManyLayersSetsTheErrorAndKeepsThePicture) {
  const Template t = fading_box(0);
  start_live(on_air(t, true));
  ASSERT_TRUE(eventually([&] { return centre_alpha(input->frame()) == 255; }));
  const picture::SharedFrame shown = input->frame();

  Template crowded = fading_box(0);
  crowded.layers.assign(1001, rect_layer({0, 0, 10, 10}));
  server.set_reply({200, on_air(crowded, true)});
  ASSERT_TRUE(eventually([&] { return input->error().has_value(); }));
  // The whole text is compared: no path stands before it, unlike the error for a template file.
  EXPECT_EQ(*input->error(), "the template has 1001 layers; at most 1000 are allowed");
  // The refusal is repeated on further polls, and none of them may touch the picture.
  ASSERT_TRUE(await_served(server, 2));
  EXPECT_EQ(input->frame(), shown);

  // Leaves exactly 1000 layers, which is still allowed.
  crowded.layers.pop_back();
  server.set_reply({200, on_air(crowded, true)});
  EXPECT_TRUE(eventually([&] { return !input->error().has_value(); }));
}

TEST_F(TemplateInput, FileWithTooManyLayersFailsWithItsPathAndTheCount) {
  Template crowded = fading_box(0);
  crowded.layers.assign(1001, rect_layer({0, 0, 10, 10}));
  // Saving refuses such a template, so the file is written as another program might.
  const auto path = root() / "title.json";
  ASSERT_TRUE(write_file_atomic(path, crowded.to_json().value()));
  start(path);
  ASSERT_TRUE(input->error());
  // The same limit and wording as for a live document, with the file's path in front.
  EXPECT_EQ(*input->error(), path.string() + ": the template has 1001 layers; at most 1000 are allowed");
  EXPECT_EQ(input->frame(), nullptr);
}

}  // namespace
}  // namespace zelvan::media
