// Closing the real studio's main window, offscreen: a show with changes that are not saved asks
// first (Save, Don't save, Cancel), a show as saved, opened or started closes at once, and the
// interface script's quit never asks.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/projects/project.hpp"
#include "harness.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::studio::testing {
namespace {

namespace fd = ui::file_dialog;

class Closing : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    env().unset("ZELVAN_UI_SCRIPT");
  }
  void TearDown() override {
    fd::set_chooser({});
    i18n::set_language("en");
    TempEnv::TearDown();
  }
  // The save dialog answers with this file (none: cancelled) and notes where it started.
  void answer_saves_with(std::optional<std::filesystem::path> file) {
    fd::set_chooser([this, file](const fd::Request& request) {
      asked.push_back(request);
      return file ? fd::Paths{*file} : fd::Paths{};
    });
  }
  static bool asks_to_save(const Harness& h) {
    const auto* quit = h.studio().dialog ? h.studio().dialog->get_if<Dialog::QuitConfirm>() : nullptr;
    return quit && quit->unsaved;
  }
  static void change_the_show(Harness& h) {
    h.send(Message::AddColor{{200, 30, 40, 255}});
    h.step();
  }

  std::vector<fd::Request> asked;
};

TEST_F(Closing, AShowAsStartedOrSavedClosesAtOnce) {
  {
    Harness h;
    h.close_main_window();
    EXPECT_TRUE(h.ended());
    EXPECT_FALSE(h.studio().dialog);
  }
  Harness h;
  change_the_show(h);
  h.send(Message::ProjectPicked{root() / "show.zelvan", true});
  h.close_main_window();
  EXPECT_TRUE(h.ended());
}

TEST_F(Closing, AChangedShowAsksAndCancelOrDontSaveDoWhatTheySay) {
  Harness h;
  change_the_show(h);
  h.close_main_window();
  ASSERT_TRUE(asks_to_save(h));
  EXPECT_FALSE(h.ended());
  EXPECT_TRUE(h.widget("quit-save"));
  EXPECT_FALSE(h.widget("quit-confirm"));

  ASSERT_TRUE(h.click("quit-cancel"));
  EXPECT_FALSE(h.studio().dialog);
  EXPECT_FALSE(h.ended());
  EXPECT_EQ(h.studio().inputs.size(), 3u);

  h.close_main_window();
  ASSERT_TRUE(asks_to_save(h));
  ASSERT_TRUE(h.click("quit-discard"));
  EXPECT_TRUE(h.ended());
}

TEST_F(Closing, SaveWritesTheShowThenEndsAndACancelledSaveStays) {
  Harness h;
  change_the_show(h);
  answer_saves_with(std::nullopt);
  h.close_main_window();
  ASSERT_TRUE(h.click("quit-save"));
  h.settle([&] { return !h.studio().quit_after_save; });
  EXPECT_FALSE(h.ended()) << "the save was cancelled";
  EXPECT_FALSE(h.studio().dialog);

  const auto file = root() / "shows" / "evening.zelvan";
  std::filesystem::create_directories(file.parent_path());
  answer_saves_with(file);
  h.close_main_window();
  ASSERT_TRUE(asks_to_save(h));
  ASSERT_TRUE(h.click("quit-save"));
  h.settle([&] { return h.ended(); });
  EXPECT_TRUE(h.ended());
  const auto saved = Project::load(file);
  ASSERT_TRUE(saved) << saved.error().to_string();
  EXPECT_EQ(saved->inputs.size(), 3u);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().mode, fd::Mode::SaveFile);
}

// Recording and unsaved at once: the question says both, and Don't save stops the recording.
TEST_F(Closing, WhileRecordingTheQuestionAlsoSaysTheRecordingStops) {
  Harness h;
  change_the_show(h);
  h.send(Message::ToggleRecord{});
  h.step();
  h.close_main_window();
  ASSERT_TRUE(asks_to_save(h));
  ASSERT_TRUE(h.click("quit-discard"));
  EXPECT_EQ(h.outputs().front()->stops, 1);
}

TEST_F(Closing, TheScriptsQuitEndsWithoutAQuestion) {
  Harness h;
  change_the_show(h);
  h.send(Message::QuitConfirmed{});  // what the script's "quit" sends
  EXPECT_TRUE(h.ended());
  EXPECT_FALSE(h.studio().dialog);
}

}  // namespace
}  // namespace zelvan::studio::testing
