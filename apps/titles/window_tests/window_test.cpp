// The titles window in the interface runtime, offscreen: its size and title, and pictures of it
// in English and Hebrew for a reviewer.
#include <gtest/gtest.h>
#include <QImage>
#include <QWidget>

#include "../tests/layers.hpp"
#include "../tests/support.hpp"
#include "library/scan.hpp"
#include "ops/notify.hpp"
#include "ops/preview.hpp"
#include "titles_window.hpp"
#include "window/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/presets.hpp"

namespace zelvan::titles::testing {
namespace {

// The title is checked twice on one window, first as opened and then after a rename, so it must
// follow the state and not just be set at start.
TEST_F(WindowRuntimeTest, OpensAt1500By940UnderTheTemplateName) {
  auto w = open();
  EXPECT_EQ(widget(*w)->size(), QSize(1500, 940));
  EXPECT_EQ(widget(*w)->minimumSize(), QSize(int(min_window_size.width), int(min_window_size.height)));
  EXPECT_EQ(widget(*w)->windowTitle().toStdString(), "Zelvan (Titles) — Lower third");
  // The message goes through the window's own sender, not a direct call to update(), so the new
  // title is read only after drain().
  w->sender().send(Message::Rename{"News"});
  w->runtime().drain();
  EXPECT_EQ(widget(*w)->windowTitle().toStdString(), "Zelvan (Titles) — News •");
}

TEST_F(WindowRuntimeTest, ScreenshotsInEnglishAndHebrew) {
  // Made once and shared by two library entries below. It must outlive `shots`, whose library
  // function captures it by reference.
  const std::vector<std::uint8_t> thumbnail = [] {
    auto frame = picture::Frame::solid(240, 135, 0xff6a3a1e).value();
    return frame.data;
  }();
  struct Shot {
    const char* name;
    std::function<void(App&)> prepare;
  };
  // Each function alters the state at boot, before the first view. "default" has none, which is
  // why the loop tests `prepare` before calling it.
  const std::vector<Shot> shots = {
      {"default", {}},
      {"selection",
       [](App& a) {
         a.selected = 2;
         a.tab = PanelTab::Layer;
       }},
      {"library",
       [&](App& a) {
         a.library_shown = true;
         // The middle entry has no thumbnail, so one picture shows entries with and without one.
         update(a, Message::LibraryScanned{
                       {{root() / "Documents/zelvan Titles/Evening news.zvtitle", "Evening news", thumbnail},
                        {root() / "Documents/zelvan Titles/Broken.zvtitle", "Broken", std::nullopt},
                        {root() / "Documents/zelvan Titles/Sport.zvtitle", "Sport", thumbnail}}});
         // The same path as the first entry's, so the open template is one of those listed.
         a.path = root() / "Documents/zelvan Titles/Evening news.zvtitle";
       }},
      {"notification",
       [](App& a) {
         notification::notify(a, i18n::tf("titles.saved", {{"path", "/home/user/news.zvtitle"}}));
       }},
      {"closing",
       [](App& a) {
         a.dirty = true;
         a.closing = true;
       }},
  };
  for (const char* language : {"en", "he"}) {
    for (const Shot& s : shots) {
      SCOPED_TRACE(std::string(language) + " " + s.name);
      // The references to `language` and `s` stay valid because the window is destroyed at the end
      // of each pass, before either changes.
      auto w = open([&](App& a) {
        // The language comes first because the "notification" entry translates its text while
        // `prepare` runs.
        i18n::set_language(language);
        if (s.prepare) s.prepare(a);
      });
      // The library entry in Hebrew, for example, becomes titles-window-library-he.png, so no two
      // passes share a file.
      const QImage shot = grab(*w, std::string("titles-window-") + s.name + "-" + language + ".png");
      EXPECT_EQ(shot.size(), QSize(1500, 940));
      // The name is wrapped in a std::string because comparing two char pointers would compare
      // addresses.
      if (std::string(s.name) != "closing") {  // the question dims the window
        EXPECT_EQ(shot.pixelColor(750, 10), QColor(0x0F, 0x11, 0x15)) << "top bar";
      }
    }
  }
  // The last pass leaves Hebrew set, and the language outlives the window, so later tests
  // comparing English text need it put back.
  i18n::set_language("en");
}

TEST_F(WindowRuntimeTest, LibraryAndRightPanelScreenshotsInEnglishAndHebrew) {
  // A real library: templates scanned with their thumbnails, and a file that is not one.
  const auto lib = root() / "lib";
  const auto presets = media::presets();
  std::filesystem::create_directories(lib);
  // At most three presets are saved, fewer if the list is shorter. A failed save ends the test
  // here, before any picture is taken.
  for (std::size_t i = 0; i < std::min<std::size_t>(presets.size(), 3); ++i)
    ASSERT_TRUE(presets[i].second.save(lib / (presets[i].second.name + ".zvtitle")));
  write("lib/Damaged.zvtitle", "{ not a template");
  const auto entries = library::scan(lib, 1'700'000'000'000).entries;

  data::Table table{{"Name", "Role", "Team"}, {}};
  const char* people[][3] = {{"Ada Lovelace", "Chair", "Analytical"}, {"Grace Hopper", "Admiral", "Navy"},
                             {"Alan Turing", "Guest", "Bletchley"}, {"  ", "", "(blank row)"}};
  // Every row gets three cells to match the three columns; the last has a name of only spaces and
  // an empty role.
  for (const auto& p : people) table.rows.push_back({p[0], p[1], p[2]});
  struct Shot {
    const char* name;
    std::function<void(App&)> prepare;
  };
  const std::vector<Shot> shots = {
      {"library-scanned",
       [&](App& a) {
         a.library_shown = true;
         update(a, Message::LibraryScanned{entries});
       }},
      {"on-air", [](App& a) { update(a, Message::TakeToggle{}); }},
      {"data",
       [&](App& a) {
         a.tab = PanelTab::Data;
         a.data.source = data::Url{"https://scores.example/people.csv"};
         a.data.url = "https://scores.example/people.csv";
         a.data.poll = true;
         // The table is loaded before the row is chosen, so the choice is made with the rows
         // already in place.
         update(a, Message::DataLoaded{table, false});
         update(a, Message::DataRow{1});
       }},
      {"data-error",
       [](App& a) {
         a.tab = PanelTab::Data;
         a.data.source = data::File{"/home/user/people.csv"};
         // Loading and the error are set together, directly in the state, so the picture shows the
         // panel with both present.
         a.data.loading = true;
         a.data.error = "expected value at line 3 column 7";
       }},
  };
  for (const char* language : {"en", "he"}) {
    for (const Shot& s : shots) {
      SCOPED_TRACE(std::string(language) + " " + s.name);
      auto w = open([&](App& a) {
        i18n::set_language(language);
        // Called without a test, so every entry here needs a function: an empty std::function
        // would throw std::bad_function_call.
        s.prepare(a);
      });
      const QImage shot = grab(*w, std::string("titles-window-") + s.name + "-" + language + ".png");
      EXPECT_EQ(shot.size(), QSize(1500, 940));
    }
  }
  i18n::set_language("en");
}

}  // namespace
}  // namespace zelvan::titles::testing
