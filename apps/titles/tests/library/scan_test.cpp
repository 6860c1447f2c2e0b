// The library scan on real folders, the folder choice and the settings file it writes.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>

#include "library/scan.hpp"
#include "support.hpp"
#include "window/view.hpp"
#include "zelvan/ui/file_dialog.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::titles::testing {
namespace {

namespace fs = std::filesystem;

class LibraryScanTest : public TitlesTest {
 protected:
  fs::path save_template(const fs::path& file, const std::string& name) {
    media::Template t = media::Template::default_template();
    t.name = name;
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(t.save(file));
    return file;
  }
};

TEST_F(LibraryScanTest, KeepsTemplateNamesInUnicodeLowerCaseOrder) {
  struct Case {
    const char* name;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"a.zvtitle", true}, {"b.ZvTiTlE", true},   {"c.zvtitle.bak", false}, {".zvtitle", false},
      {"..zvtitle", true}, {"notes.txt", false},  {"zvtitle", false},       {"x.zvtitlex", false},
  };
  for (const Case& c : cases) EXPECT_EQ(library::is_template_name(c.name), c.kept) << c.name;

  const fs::path lib = root() / "lib";
  save_template(lib / "b.zvtitle", "b");
  save_template(lib / "A.zvtitle", "A");
  save_template(lib / "c.ZVTITLE", "c");
  save_template(lib / "Ärger.zvtitle", "Ä");
  write("lib/notes.txt", "not a template");
  write("lib/.zvtitle", "hidden");
  std::vector<std::string> names;
  for (const fs::path& p : library::template_paths(lib)) names.push_back(p.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"A.zvtitle", "b.zvtitle", "c.ZVTITLE", "Ärger.zvtitle"}));

  EXPECT_TRUE(library::template_paths(root() / "missing").empty());
  EXPECT_TRUE(library::template_paths(lib / "b.zvtitle").empty()) << "a file is not a folder";
}

TEST_F(LibraryScanTest, EntriesHaveThumbnailsOrShowAsBroken) {
  const fs::path lib = root() / "lib";
  save_template(lib / "News.zvtitle", "News");
  write("lib/bad.zvtitle", "{ not a template");
  fs::create_directories(lib / "folder.zvtitle");
  const auto entries = library::scan(lib, 1'700'000'000'000).entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "bad");
  EXPECT_FALSE(entries[0].thumbnail);
  EXPECT_EQ(entries[1].name, "folder");
  EXPECT_FALSE(entries[1].thumbnail);
  EXPECT_EQ(entries[2].name, "News");
  ASSERT_TRUE(entries[2].thumbnail);
  ASSERT_EQ(entries[2].thumbnail->size(), 240u * 135 * 4);

  // The transparent corners show the checkerboard: light where (x/8 + y/8) is even.
  const picture::Frame empty_title = library::thumbnail(media::Template{}, 0);
  const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    const auto* p = empty_title.data.data() + (std::size_t(y) * 240 + x) * 4;
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{0x38, 0x3c, 0x46, 255}));
  EXPECT_EQ(pixel(8, 0), (std::array<int, 4>{0x2c, 0x30, 0x38, 255}));
  EXPECT_EQ(pixel(15, 15), (std::array<int, 4>{0x38, 0x3c, 0x46, 255}));
  EXPECT_EQ(pixel(239, 134), (std::array<int, 4>{0x2c, 0x30, 0x38, 255}));  // square (29, 16)
}

TEST_F(LibraryScanTest, TwoQuickRefreshesShowTheLaterResult) {
  App app = make_app();
  app.settings.library = root() / "lib";
  save_template(root() / "lib" / "first.zvtitle", "first");
  // The work of a task starts when the task is run, so each scan runs before the next change.
  auto from_first = run(update(app, Message::RefreshLibrary{}));
  EXPECT_TRUE(app.library_loading);
  save_template(root() / "lib" / "second.zvtitle", "second");
  auto from_second = run(update(app, Message::RefreshLibrary{}));
  ASSERT_EQ(from_first.size(), 1u);
  ASSERT_EQ(from_second.size(), 1u);
  update(app, std::move(from_first[0]));
  EXPECT_FALSE(app.library_loading) << "the first result clears loading";
  ASSERT_EQ(app.library_items.size(), 1u);
  const auto first_id = app.library_items[0].thumbnail->id();
  update(app, std::move(from_second[0]));
  ASSERT_EQ(app.library_items.size(), 2u);
  EXPECT_EQ(app.library_items[0].name, "first");
  EXPECT_NE(app.library_items[0].thumbnail->id(), first_id) << "a new scan gives new images";
}

TEST_F(LibraryScanTest, ALongListIsDrawnAndShownAPageAtATime) {
  App app = make_app();
  app.settings.library = root() / "lib";
  app.library_shown = true;
  constexpr std::size_t count = 2 * library::page_size + 30;
  fs::create_directories(root() / "lib");
  for (std::size_t i = 0; i < count; ++i)
    ASSERT_TRUE(media::Template{}.save(root() / "lib" / fmt::format("t{:03}.zvtitle", i)));  // quick to draw
  const auto deliver = [&](Task task) {
    auto sent = run(std::move(task));
    ASSERT_EQ(sent.size(), 1u);
    update(app, std::move(sent[0]));
  };
  const auto shown = [&] {
    std::vector<std::string> names;
    for (const library::Item& item : app.library_items) {
      EXPECT_TRUE(item.thumbnail) << item.name;
      names.push_back(item.name);
    }
    return names.empty() ? std::string() : names.front() + ".." + names.back();
  };

  deliver(update(app, Message::RefreshLibrary{}));
  EXPECT_EQ(shown(), "t000..t099");
  EXPECT_EQ(app.library_total, count);
  auto view = titles::view(app);
  EXPECT_TRUE(ui::inspect::find_text(view.node(), "1–100 / 230"));
  EXPECT_FALSE(ui::inspect::press(view, "‹")) << "no page before the first";
  auto next = ui::inspect::press(view, "›");
  ASSERT_TRUE(next);
  deliver(update(app, std::move(*next)));
  EXPECT_EQ(shown(), "t100..t199");

  deliver(update(app, Message::LibraryPage{200}));
  EXPECT_EQ(shown(), "t200..t229");
  view = titles::view(app);
  EXPECT_TRUE(ui::inspect::find_text(view.node(), "201–230 / 230"));
  EXPECT_FALSE(ui::inspect::press(view, "›")) << "no page after the last";
  auto back = ui::inspect::press(view, "‹");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get<Message::LibraryPage>().first, 100u);

  // A page that is no longer there gives the last one; a refresh keeps the page shown.
  for (std::size_t i = 150; i < count; ++i) fs::remove(root() / "lib" / fmt::format("t{:03}.zvtitle", i));
  deliver(update(app, Message::RefreshLibrary{}));
  EXPECT_EQ(shown(), "t100..t149");
  EXPECT_EQ(app.library_first, 100u);

  // A new folder starts at its first page, and a list of one page has no page buttons.
  save_template(root() / "few" / "only.zvtitle", "only");
  deliver(update(app, Message::LibraryFolderChosen{root() / "few"}));
  EXPECT_EQ(shown(), "only..only");
  view = titles::view(app);
  EXPECT_FALSE(ui::inspect::find_text(view.node(), "›"));
  EXPECT_FALSE(ui::inspect::find_text(view.node(), "1–1 / 1"));
}

TEST_F(LibraryScanTest, ChoosingAFolderSavesTheExactSettingsAndRescans) {
  fs::path asked_at;
  ui::file_dialog::set_chooser([&](const ui::file_dialog::Request& r) {
    asked_at = r.folder;
    return ui::file_dialog::Paths{root() / "shows"};
  });
  App app = make_app();
  auto chosen = run(update(app, Message::ChooseLibraryFolder{}));
  EXPECT_EQ(asked_at, root() / "Documents" / "zelvan Titles");
  ASSERT_EQ(chosen.size(), 1u);
  save_template(root() / "shows" / "Show.zvtitle", "Show");
  auto scanned = run(update(app, std::move(chosen[0])));
  EXPECT_TRUE(app.library_loading);
  const auto file = config_dir() / "zelvan" / "titles.json";
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, "{\n  \"library\": \"" + (root() / "shows").string() + "\"\n}");
  EXPECT_EQ(Settings::read(file).library, root() / "shows");
  ASSERT_EQ(scanned.size(), 1u);
  update(app, std::move(scanned[0]));
  ASSERT_EQ(app.library_items.size(), 1u);
  EXPECT_EQ(app.library_items[0].name, "Show");

  // A save that fails is told, and the folder is still used.
  fs::remove(file);
  fs::create_directories(file);  // a folder where the file should be
  run(update(app, Message::LibraryFolderChosen{root() / "other"}));
  ASSERT_TRUE(app.notification);
  EXPECT_FALSE(app.notification->text.empty());
  EXPECT_EQ(app.settings.library, root() / "other");

  app.notification.reset();
  run(update(app, Message::LibraryFolderChosen{fs::path("/tmp/\xff")}));
  ASSERT_TRUE(app.notification) << "a folder name that is not UTF-8 cannot be stored";
  EXPECT_TRUE(run(update(app, Message::LibraryFolderChosen{std::nullopt})).empty());
}

}  // namespace
}  // namespace zelvan::titles::testing
