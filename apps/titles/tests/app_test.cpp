// Start-up state, the window title, the timers and the undo snapshots.
#include <gtest/gtest.h>

#include "layers.hpp"
#include "support.hpp"
#include "undo/update.hpp"
#include "window/view.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles::testing {
namespace {

using media::AnimKind;

// An empty subclass gives these tests their own suite name on the shared fixture.
class AppTest : public TitlesTest {};

TEST_F(AppTest, StartsOnTheDefaultTemplateWithAPreviewAndAsksForFontsAndTheLibrary) {
  // The test supplies the clocks and passes no port, so the start state depends on neither real
  // time nor the network.
  auto [app, task] = App::create({.clocks = clocks(), .on_air_port = std::nullopt});
  EXPECT_EQ(app.tmpl, media::Template::default_template());
  EXPECT_EQ(app.tab, PanelTab::Playout);
  EXPECT_TRUE(app.snap);
  EXPECT_EQ(app.zoom, 1.0f);
  ASSERT_TRUE(app.preview);
  EXPECT_EQ(app.preview->picture().width, 960u);
  {
    // The live state has its own mutex; the lock covers only these comparisons and is released
    // before the task runs.
    std::lock_guard lock(app.live->mutex);
    EXPECT_EQ(app.live->tmpl, app.tmpl);
    EXPECT_EQ(app.live->values, app.values);
    EXPECT_FALSE(app.live->visible);
    EXPECT_FALSE(app.live->shown_at_ms);
  }
  // The font list comes from the pool of threads, so the two may arrive in either order.
  const auto sent = run(std::move(task));
  // Checking the total and then one of each kind rules out duplicates and strangers without fixing
  // the order.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::ranges::count_if(sent, [](const Message& m) { return m.is<Message::FontsLoaded>(); }), 1);
  EXPECT_EQ(std::ranges::count_if(sent, [](const Message& m) { return m.is<Message::RefreshLibrary>(); }), 1);
}

TEST_F(AppTest, ASecondProgramOnATakenPortStartsWithTheServerError) {
  // Port 0 lets the system pick a free port, which avoids clashes with other programs. This first
  // App must stay alive while the second starts, or its port would be free again.
  auto first = App::create({.clocks = clocks(), .on_air_port = 0}).first;
  ASSERT_TRUE(first.server) << first.server_error.value_or("");
  EXPECT_FALSE(first.server_error);
  auto second = App::create({.clocks = clocks(), .on_air_port = first.server->port()}).first;
  EXPECT_FALSE(second.server);
  ASSERT_TRUE(second.server_error);
  EXPECT_FALSE(second.server_error->empty());
  // The missing server must not block the on-air state: the toggle still has to set it.
  update(second, Message::TakeToggle{});
  EXPECT_TRUE(second.on_air) << "taking on air still works inside the program";
}

// The paths without a file name, "/shows/.." and "/", must show the template's name. The byte \xff
// is not valid UTF-8, so it has to appear as the replacement character U+FFFD.
TEST_F(AppTest, TitleNamesTheFileOrTheTemplateAndMarksChanges) {
  struct Case {
    std::optional<std::filesystem::path> path;
    bool dirty;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false, "Zelvan (Titles) — Lower third"},
      {"/shows/news.zvtitle", true, "Zelvan (Titles) — news.zvtitle •"},
      {"/shows/news.zvtitle", false, "Zelvan (Titles) — news.zvtitle"},
      {"/shows/..", false, "Zelvan (Titles) — Lower third"},
      {"/", true, "Zelvan (Titles) — Lower third •"},
      {"/shows/a\xff.zvtitle", false, "Zelvan (Titles) — a\uFFFD.zvtitle"},
  };
  // One App serves all the cases; each sets both path and dirty, the two fields that vary, so
  // nothing carries over.
  App app = make_app();
  for (const Case& c : cases) {
    app.path = c.path;
    app.dirty = c.dirty;
    EXPECT_EQ(title(app), c.expected);
  }
  // In another language only the product text changes: the template's name is data and stays
  // "Lower third". The expected text is built from the same key, so the test does not repeat the
  // translation.
  i18n::set_language("es");
  app.path.reset();
  EXPECT_EQ(title(app), "Zelvan (" + i18n::t("titles.product") + ") — Lower third");
}

// A comparable summary of a subscription: each timer as id and period in the order given, and the
// number of keyboard sources.
struct Timers {
  std::vector<std::pair<std::string, std::chrono::milliseconds>> timers;
  std::size_t keyboards = 0;
  friend bool operator==(const Timers&, const Timers&) = default;
};

Timers timers_of(const App& app) {
  auto s = subscription(app);
  Timers t;
  for (const auto& timer : s.sources.timers) t.timers.emplace_back(timer.id, timer.period);
  t.keyboards = s.sources.keyboard.size();
  return t;
}

// Each case puts a fresh App into one state and compares the full timer list, so a timer too many
// fails as well as a missing one. The order counts too: the clock timer comes before the data
// timer.
TEST_F(AppTest, TimersRunOnlyWhileSomethingMoves) {
  const auto animation = std::pair{std::string("titles-animation"), std::chrono::milliseconds(33)};
  const auto clocks_tick = std::pair{std::string("titles-clock"), std::chrono::milliseconds(250)};
  const auto data_tick = std::pair{std::string("titles-data"), std::chrono::milliseconds(1000)};
  // Entry and exit both fade for 0.5, so the 2 s that later cases advance put the layer well past
  // its entry.
  const auto fading = text("", "x", anim(AnimKind::Fade, 0.5f), anim(AnimKind::Fade, 0.5f));
  struct Case {
    const char* name;
    std::vector<media::Layer> layers;
    std::function<void(App&)> set_up;
    std::vector<std::pair<std::string, std::chrono::milliseconds>> timers;
  };
  // On air with a clock, the animation timer alone is expected, without the slower clock timer
  // beside it. A ticker still needs it after 60 s, because its movement does not end with the
  // entry. In "leaving", 10 s pass without a Tick and the timer stays; in "left", the Tick after
  // the same wait lets it stop. A data source alone needs no timer until poll or auto_next is set.
  const std::vector<Case> cases = {
      {"idle", {fading}, [](App&) {}, {}},
      {"a clock with a field", {clock_face("c")}, [](App&) {}, {clocks_tick}},
      {"a clock without a field", {clock_face("")}, [](App&) {}, {}},
      {"entry preview", {fading}, [](App& a) { update(a, Message::PreviewIn{}); }, {animation}},
      {"on air entering", {fading}, [](App& a) { update(a, Message::TakeToggle{}); }, {animation}},
      {"on air at rest",
       {fading},
       [this](App& a) {
         update(a, Message::TakeToggle{});
         clock->advance(2s);
       },
       {}},
      {"on air at rest with a clock",
       {fading, clock_face("c")},
       [this](App& a) {
         update(a, Message::TakeToggle{});
         clock->advance(2s);
       },
       {animation}},
      {"on air with a ticker",
       {ticker()},
       [this](App& a) {
         update(a, Message::TakeToggle{});
         clock->advance(60s);
       },
       {animation}},
      {"leaving",
       {fading},
       [this](App& a) {
         update(a, Message::TakeToggle{});
         clock->advance(2s);
         update(a, Message::TakeToggle{});
         clock->advance(10s);
       },
       {animation}},
      {"left",
       {fading},
       [this](App& a) {
         update(a, Message::TakeToggle{});
         update(a, Message::TakeToggle{});
         clock->advance(10s);
         update(a, Message::Tick{});
       },
       {}},
      {"data polled",
       {fading},
       [](App& a) {
         a.data.source = data::Url{"http://example.test/a.csv"};
         a.data.poll = true;
       },
       {data_tick}},
      {"data advanced with a clock",
       {clock_face("c")},
       [](App& a) {
         a.data.source = data::Url{"http://example.test/a.csv"};
         a.data.auto_next = true;
       },
       {clocks_tick, data_tick}},
      {"data set, neither polled nor advanced",
       {fading},
       [](App& a) { a.data.source = data::Url{"http://example.test/a.csv"}; },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = make_app();
    // The layers are replaced before set_up runs, so the messages it sends already act on the
    // case's template.
    app.tmpl = with_layers(c.layers);
    c.set_up(app);
    // The 1 is the keyboard source, which is expected in every case, with or without timers.
    EXPECT_EQ(timers_of(app), (Timers{c.timers, 1}));
  }
}

TEST_F(AppTest, UndoKeepsTheLatestHundredSnapshotsAndContinuousEditsCoalesce) {
  App app = make_app();
  // The names 0 to 149 make the snapshots tell their age: with 100 kept, 0 to 49 are dropped and
  // the oldest left is "50".
  for (int i = 0; i < 150; ++i) {
    app.tmpl.name = std::to_string(i);
    undo::checkpoint(app);
  }
  ASSERT_EQ(app.undo.size(), 100u);
  EXPECT_EQ(app.undo.front().name, "50");
  EXPECT_TRUE(app.dirty);

  // A redo entry is planted by hand so that the next edit has something to clear.
  app.redo.push_back(app.tmpl);
  undo::continuous_checkpoint(app, 0, 3);
  undo::continuous_checkpoint(app, 0, 3);
  EXPECT_EQ(app.undo.size(), 100u);
  EXPECT_EQ(app.undo.back().name, "149");
  EXPECT_TRUE(app.redo.empty());
  app.tmpl.name = "after";
  // The key changes from (0, 3) to (0, 4), so this counts as another edit and takes its own
  // snapshot, now named "after".
  undo::continuous_checkpoint(app, 0, 4);
  EXPECT_EQ(app.undo.back().name, "after");
  // A plain checkpoint ends the run of continuous edits: with the key cleared, a later one has
  // nothing to join.
  undo::checkpoint(app);
  EXPECT_FALSE(app.checkpoint_key);
}

}  // namespace
}  // namespace zelvan::titles::testing
