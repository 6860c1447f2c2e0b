// Which dialog each branch asks for, and what its answer sends back.
#include <gtest/gtest.h>

#include "support.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::titles::testing {
namespace {

namespace fd = ui::file_dialog;

class DialogsTest : public TitlesTest {};

bool same_request(const fd::Request& a, const fd::Request& b) {
  return a.title == b.title && a.folder == b.folder && a.name == b.name && a.filters == b.filters &&
         a.mode == b.mode;
}

TEST_F(DialogsTest, EachBranchAsksItsDialogAndForwardsTheAnswer) {
  const fd::Filter templates{"Zelvan (Títulos)", {"*.zvtitle"}};
  const fd::Filter images{"Images", {"*.png", "*.jpg", "*.jpeg", "*.webp", "*.gif", "*.bmp"}};
  const std::filesystem::path chosen = "/chosen/answer";
  struct Case {
    const char* name;
    Message m;
    fd::Request request;
    Message answer;
  };
  const std::vector<Case> cases = {
      {"open", msg::Open{}, {.filters = {templates}, .mode = fd::Mode::OpenFile}, msg::Opened{chosen}},
      {"save as",
       msg::SaveAs{},
       {.name = "Lower third.zvtitle", .filters = {templates}, .mode = fd::Mode::SaveFile},
       msg::SaveTo{chosen}},
      {"save without a file",
       msg::Save{},
       {.name = "Lower third.zvtitle", .filters = {templates}, .mode = fd::Mode::SaveFile},
       msg::SaveTo{chosen}},
      {"export png",
       msg::ExportPng{},
       {.name = "Lower third.png", .filters = {{"PNG", {"*.png"}}}, .mode = fd::Mode::SaveFile},
       msg::ExportPngTo{chosen}},
      {"export sequence",
       msg::ExportSequence{},
       {.title = "Export animation (PNG frames)", .mode = fd::Mode::PickFolder},
       msg::ExportSequenceTo{chosen}},
      {"add image",
       msg::AddImage{},
       {.filters = {images}, .mode = fd::Mode::OpenFile},
       msg::ImagePicked{chosen}},
      {"change image",
       msg::ChangeImage{},
       {.filters = {images}, .mode = fd::Mode::OpenFile},
       msg::ImagePicked{chosen}},
      {"image value",
       msg::PickImageValue{"Logo"},
       {.filters = {images}, .mode = fd::Mode::OpenFile},
       msg::ImageValuePicked{"Logo", chosen}},
      {"library folder",
       msg::ChooseLibraryFolder{},
       {.folder = root() / "Documents" / "zelvan Titles", .mode = fd::Mode::PickFolder},
       msg::LibraryFolderChosen{chosen}},
      {"data file",
       msg::OpenDataFile{},
       {.filters = {{"CSV / JSON", {"*.csv", "*.tsv", "*.txt", "*.json"}}}, .mode = fd::Mode::OpenFile},
       msg::DataFilePicked{chosen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<fd::Request> asked;
    fd::set_chooser([&](const fd::Request& r) {
      asked.push_back(r);
      return fd::Paths{chosen};
    });
    App app = make_app();
    auto sent = run(app.update(c.m));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(same_request(asked[0], c.request))
        << asked[0].title << " | " << asked[0].name << " | " << asked[0].folder;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].index(), c.answer.index());
  }
}

TEST_F(DialogsTest, CancelledSaveChangesNothingAndAFiledTemplateSavesInPlace) {
  fd::set_chooser([](const fd::Request&) { return fd::Paths{}; });
  App app = make_app();
  app.update(msg::Rename{"News"});
  auto sent = run(app.update(msg::Save{}));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::get<msg::SaveTo>(sent[0]).file, std::nullopt);
  app.update(sent[0]);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.path, std::nullopt);

  std::vector<fd::Request> asked;
  fd::set_chooser([&](const fd::Request& r) {
    asked.push_back(r);
    return fd::Paths{};
  });
  app.path = "/shows/news.zvtitle";
  run(app.update(msg::Save{}));
  EXPECT_TRUE(asked.empty()) << "a template with a file needs no dialog";
}

}  // namespace
}  // namespace zelvan::titles::testing
