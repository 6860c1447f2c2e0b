// Opening, saving, presets and renaming through update, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "layers.hpp"
#include "support.hpp"
#include "undo/update.hpp"
#include "zelvan/media/presets.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::titles::testing {
namespace {

namespace fs = std::filesystem;
namespace fd = ui::file_dialog;

class FilesTest : public TitlesTest {
 protected:
  // Points the library at a folder that is not created here: a test either makes it first or
  // leaves that to SaveToLibrary.
  App library_app() {
    App app = make_app();
    app.settings.library = root() / "library";
    return app;
  }
  // Runs a copy of the task and accepts exactly one message, the refresh. A task that sends
  // anything more counts as not refreshing.
  bool refreshes(const Task& task) {
    const auto sent = run(Task(task));
    return sent.size() == 1 && sent[0].is<Message::RefreshLibrary>();
  }
};

TEST_F(FilesTest, SavingAddsTheExtensionOnlyWhenThereIsNoneAndRemembersThePath) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  // The dot in "a.b/c" belongs to the folder, so the file still has no extension and gets one. An
  // extension that is present is kept, even a different one.
  for (const Case c : {Case{"show", "show.zvtitle"}, Case{"show.json", "show.json"}, Case{"a.b/c", "a.b/c.zvtitle"}}) {
    App app = make_app();
    // Saving makes no folders of its own for a chosen path, so the parent has to exist.
    fs::create_directories((root() / c.chosen).parent_path());
    // Makes the template modified, so that the save has a mark to clear.
    update(app, Message::Rename{"News"});
    ASSERT_TRUE(app.dirty);
    update(app, Message::SaveTo{root() / c.chosen});
    EXPECT_TRUE(fs::is_regular_file(root() / c.written)) << c.chosen;
    EXPECT_EQ(app.path, root() / c.written);
    EXPECT_FALSE(app.dirty);
    EXPECT_EQ(app.notification->text, "Saved to " + (root() / c.written).string());
  }
}

TEST_F(FilesTest, AFailedSaveKeepsTheOldFileTheOldPathAndTheModifiedMark) {
  App app = make_app();
  update(app, Message::SaveTo{root() / "kept.zvtitle"});
  const std::string before = read(root() / "kept.zvtitle");
  update(app, Message::Rename{"Changed"});
  ::chmod(root().c_str(), 0500);
  // The folder is read-only at this point while the file itself is not. The save fails because it
  // has to create a new entry in the folder and does not write into the old file, which therefore
  // keeps its content.
  update(app, Message::SaveTo{root() / "kept.zvtitle"});
  ::chmod(root().c_str(), 0700);
  // Permission bits do not hold root back, so for root the save has succeeded and these checks
  // would fail.
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_TRUE(app.dirty);
    EXPECT_EQ(read(root() / "kept.zvtitle"), before);
    // The first letter is left out so that the text matches with or without a capital.
    EXPECT_NE(app.notification->text.find("ermission denied"), std::string::npos) << app.notification->text;
  }
  // Sets the modified mark again, because as root the save above has cleared it. The next save
  // fails for every user, since its folder does not exist.
  update(app, Message::Rename{"Changed again"});
  update(app, Message::SaveTo{root() / "missing folder" / "x.zvtitle"});
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.path, root() / "kept.zvtitle");
}

TEST_F(FilesTest, OnlySavesIntoTheLibraryFolderRefreshTheList) {
  App app = library_app();
  fs::create_directories(root() / "library");
  // This folder must exist for the last path below: the system has to walk through it to follow
  // the "..".
  fs::create_directories(root() / "elsewhere");
  EXPECT_TRUE(refreshes(update(app, Message::SaveTo{root() / "library" / "a.zvtitle"})));
  // A "." in the path does not hide that the file lies in the library; only ".." is left as it
  // stands.
  EXPECT_TRUE(refreshes(update(app, Message::SaveTo{root() / "library" / "." / "b.zvtitle"})));
  EXPECT_FALSE(refreshes(update(app, Message::SaveTo{root() / "elsewhere" / "c.zvtitle"})));
  EXPECT_FALSE(refreshes(update(app, Message::SaveTo{root() / "elsewhere" / ".." / "library" / "d.zvtitle"})))
      << "no \"..\" is resolved";
}

TEST_F(FilesTest, SaveToLibraryOverwritesItsOwnFileElseTakesAFreeName) {
  App app = library_app();
  update(app, Message::Rename{"News: 9/11?"});
  EXPECT_TRUE(refreshes(update(app, Message::SaveToLibrary{})));
  // The colon, the slash and the question mark each become an underscore, and the spaces stay.
  const fs::path first = root() / "library" / "News_ 9_11_.zvtitle";
  EXPECT_EQ(app.path, first) << "the folder is made and the name made safe";

  // The name no longer matches the file name, but app.path lies in the library, and that decides
  // which file is written.
  update(app, Message::Rename{"News: 9/11? v2"});
  update(app, Message::SaveToLibrary{});
  EXPECT_EQ(app.path, first) << "a template from the library is saved over its own file";
  EXPECT_NE(read(first).find("v2"), std::string::npos);

  // With a path outside the library the template no longer owns a library file. Its old name is
  // taken there, so the save goes to the same name with 2 added.
  app.path = root() / "outside.zvtitle";
  update(app, Message::Rename{"News: 9/11?"});
  update(app, Message::SaveToLibrary{});
  EXPECT_EQ(app.path, root() / "library" / "News_ 9_11_ 2.zvtitle");

  // A regular file in place of the parent folder makes it impossible to create the library.
  write("blocker", "");
  app.settings.library = root() / "blocker" / "library";
  update(app, Message::SaveToLibrary{});
  EXPECT_EQ(app.path, root() / "library" / "News_ 9_11_ 2.zvtitle") << "no folder, nothing written";
  EXPECT_FALSE(app.notification->text.empty());
}

TEST_F(FilesTest, OpeningReplacesTheTemplateUndoablyOrShowsTheReadersError) {
  App app = make_app();
  app.tmpl = with_layers({text("name", "Own")});
  app.tmpl.name = "Saved";
  update(app, Message::SaveTo{root() / "saved.zvtitle"});
  // Empties the open template and marks it modified, so that the open has to replace the one and
  // clear the other.
  app.tmpl = with_layers({});
  app.dirty = true;
  update(app, Message::OpenPath{root() / "saved.zvtitle"});
  EXPECT_EQ(app.tmpl.name, "Saved");
  EXPECT_EQ(app.values.at("name"), "Own");
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.path, root() / "saved.zvtitle");
  undo::undo_last(app);
  EXPECT_TRUE(app.tmpl.layers.empty()) << "the template that was open is an undo step";

  const media::Template before = app.tmpl;
  const auto before_path = app.path;
  // With the mark set, a failed open that cleared it would show up in the loop below.
  app.dirty = true;
  write("not-a-title.zvtitle", R"({"format":"something-else","name":"x","layers":[]})");
  // The byte E9 followed by a quote is not valid UTF-8, so the reader has to refuse the text.
  write("latin1.zvtitle", "{\"name\":\"caf\xE9\"}");
  // Opening a FIFO for reading normally waits for a writer, and there is none. The reader has to
  // turn it down without waiting, or the test would hang.
  ASSERT_EQ(::mkfifo((root() / "fifo.zvtitle").c_str(), 0600), 0);
  for (const char* file : {"not-a-title.zvtitle", "latin1.zvtitle", "missing.zvtitle", "fifo.zvtitle"}) {
    update(app, Message::Opened{root() / file});
    EXPECT_EQ(app.tmpl, before) << file;
    EXPECT_EQ(app.path, before_path) << file;
    EXPECT_TRUE(app.dirty) << file;
    EXPECT_FALSE(app.notification->text.empty()) << file;
  }
  // Opened again because the notification left by the loop belongs to its last file, the FIFO.
  update(app, Message::Opened{root() / "not-a-title.zvtitle"});
  EXPECT_EQ(app.notification->text.find("not a Zelvan title") == std::string::npos, false)
      << app.notification->text;
}

TEST_F(FilesTest, APresetIsUnsavedSoSaveAsksForAName) {
  App app = make_app();
  // An old path is set so that picking the preset has something to clear. Save would otherwise
  // write there without asking.
  app.path = root() / "old.zvtitle";
  update(app, Message::PickPreset{1});
  EXPECT_EQ(app.tmpl, media::presets().at(1).second);
  EXPECT_EQ(app.path, std::nullopt);
  EXPECT_TRUE(app.dirty);
  std::vector<fd::Request> asked;
  // Stands in for the system's dialog: it records each request and answers with an empty list, so
  // nothing is saved.
  fd::set_chooser([&](const fd::Request& r) {
    asked.push_back(r);
    return fd::Paths{};
  });
  run(update(app, Message::Save{}));
  EXPECT_EQ(asked.size(), 1u);

  const media::Template kept = app.tmpl;
  // A number beyond the list of presets changes nothing.
  update(app, Message::PickPreset{99});
  EXPECT_EQ(app.tmpl, kept);
}

TEST_F(FilesTest, RenamingTakesNoUndoStep) {
  App app = make_app();
  const auto steps = app.undo.size();
  update(app, Message::Rename{"Renamed"});
  EXPECT_EQ(app.undo.size(), steps);
  EXPECT_TRUE(app.dirty);
}

// A text longer than a title needs is refused at open, and no edit makes one: whatever the
// designer holds can be saved and opened again.
TEST_F(FilesTest, TextsBeyondTheLimitAreRefusedAtOpenAndWhenTyped) {
  App app = make_app();
  const media::Template before = app.tmpl;
  // One byte over the limit of 65536, the smallest text that has to be refused.
  const std::string over(media::max_template_text_bytes + 1, 'a');
  media::Template long_text = with_layers({text("f", over)});
  // Written by hand: saving refuses such a template.
  const fs::path file = write("long.zvtitle", *long_text.to_json());
  update(app, Message::OpenPath{file});
  ASSERT_TRUE(app.notification);
  EXPECT_EQ(app.notification->text, "the text of layer 1 is 65537 bytes long; at most 65536 are allowed");
  EXPECT_EQ(app.tmpl, before);
  EXPECT_EQ(app.path, std::nullopt);

  app.tmpl = with_layers({text("f", "short")});
  // EditLayer acts on the selected layer; with none selected the edit would be dropped without the
  // message expected below.
  app.selected = 0;
  // Cleared so that the next notification can only come from the edit.
  app.notification.reset();
  update(app, Message::EditLayer{Edit::Text{over}});
  ASSERT_TRUE(app.notification);
  EXPECT_EQ(app.notification->text, "the text of the layer is 65537 bytes long; at most 65536 are allowed");
  EXPECT_EQ(std::get<media::kind::Text>(app.tmpl.layers[0].kind).text, "short");
  // Dropping one character gives exactly 65536 bytes, which is still accepted: the limit itself is
  // allowed.
  update(app, Message::EditLayer{Edit::Text{over.substr(1)}});
  EXPECT_EQ(std::get<media::kind::Text>(app.tmpl.layers[0].kind).text.size(), media::max_template_text_bytes);

  const std::string name = app.tmpl.name;
  update(app, Message::Rename{over});
  EXPECT_EQ(app.tmpl.name, name);
  EXPECT_EQ(app.notification->text, "the template name is 65537 bytes long; at most 65536 are allowed");
}

}  // namespace
}  // namespace zelvan::titles::testing
