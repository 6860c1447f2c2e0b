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
         a.mode == b.mode && a.kind == b.kind && a.home == b.home;
}

TEST_F(DialogsTest, EachBranchAsksItsDialogAndForwardsTheAnswer) {
  const fd::Filter templates{"Zelvan (Títulos)", {"*.zvtitle"}};
  const fd::Filter images{"Images", {"*.png", "*.jpg", "*.jpeg", "*.webp", "*.gif", "*.bmp"}};
  const std::filesystem::path chosen = "/chosen/answer";
  // Each kind of file starts in the user's folder for it.
  const auto documents = root() / "Documents", pictures = root() / "Pictures";
  std::filesystem::create_directories(documents);
  std::filesystem::create_directories(pictures);
  using enum fd::UserFolder;
  struct Case {
    const char* name;
    Message m;
    fd::Request request;
    Message answer;
  };
  const std::vector<Case> cases = {
      {"open", Message::Open{}, {.folder = documents, .filters = {templates}, .mode = fd::Mode::OpenFile, .kind = "template"}, Message::Opened{chosen}},
      {"save as",
       Message::SaveAs{},
       {.folder = documents,
        .name = "Lower third.zvtitle",
        .filters = {templates},
        .mode = fd::Mode::SaveFile,
        .kind = "template"},
       Message::SaveTo{chosen}},
      {"save without a file",
       Message::Save{},
       {.folder = documents,
        .name = "Lower third.zvtitle",
        .filters = {templates},
        .mode = fd::Mode::SaveFile,
        .kind = "template"},
       Message::SaveTo{chosen}},
      {"export png",
       Message::ExportPng{},
       {.folder = pictures,
        .name = "Lower third.png",
        .filters = {{"PNG", {"*.png"}}},
        .mode = fd::Mode::SaveFile,
        .kind = "export",
        .home = Pictures},
       Message::ExportPngTo{chosen}},
      {"export sequence",
       Message::ExportSequence{},
       {.title = "Export animation (PNG frames)",
        .folder = pictures,
        .mode = fd::Mode::PickFolder,
        .kind = "export",
        .home = Pictures},
       Message::ExportSequenceTo{chosen}},
      {"add image",
       Message::AddImage{},
       {.folder = pictures, .filters = {images}, .mode = fd::Mode::OpenFile, .kind = "picture", .home = Pictures},
       Message::ImagePicked{chosen}},
      {"change image",
       Message::ChangeImage{},
       {.folder = pictures, .filters = {images}, .mode = fd::Mode::OpenFile, .kind = "picture", .home = Pictures},
       Message::ImagePicked{chosen}},
      {"image value",
       Message::PickImageValue{"Logo"},
       {.folder = pictures, .filters = {images}, .mode = fd::Mode::OpenFile, .kind = "picture", .home = Pictures},
       Message::ImageValuePicked{"Logo", chosen}},
      {"library folder",
       Message::ChooseLibraryFolder{},
       {.folder = root() / "Documents" / "zelvan Titles", .mode = fd::Mode::PickFolder},
       Message::LibraryFolderChosen{chosen}},
      {"data file",
       Message::OpenDataFile{},
       {.folder = documents,
        .filters = {{"CSV / JSON", {"*.csv", "*.tsv", "*.txt", "*.json"}}},
        .mode = fd::Mode::OpenFile,
        .kind = "data"},
       Message::DataFilePicked{chosen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<fd::Request> asked;
    fd::set_chooser([&](const fd::Request& r) {
      asked.push_back(r);
      return fd::Paths{chosen};
    });
    App app = make_app();
    auto sent = run(update(app, c.m));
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
  update(app, Message::Rename{"News"});
  auto sent = run(update(app, Message::Save{}));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].get<Message::SaveTo>().file, std::nullopt);
  update(app, sent[0]);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.path, std::nullopt);

  std::vector<fd::Request> asked;
  fd::set_chooser([&](const fd::Request& r) {
    asked.push_back(r);
    return fd::Paths{};
  });
  app.path = "/shows/news.zvtitle";
  run(update(app, Message::Save{}));
  EXPECT_TRUE(asked.empty()) << "a template with a file needs no dialog";
}

}  // namespace
}  // namespace zelvan::titles::testing
