// Closing the titles window offscreen: a template with unsaved changes asks first (Save, Don't
// save, Cancel); one without closes at once.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <thread>

#include "titles_window.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::titles::testing {
namespace {

namespace fd = ui::file_dialog;

// close() and click() drain the runtime before they return, so a test can check the state straight
// after them. Only an answer from the save dialog needs settle() as well.
class Closing : public WindowRuntimeTest {
 protected:
  void TearDown() override {
    // The save test's chooser refers to a local variable of that test, which is gone by now, so an
    // empty chooser replaces it before the rest is torn down.
    fd::set_chooser({});
    WindowRuntimeTest::TearDown();
  }
  void close(Window& w) {
    widget(w)->close();
    w.runtime().drain();
  }
  bool click(Window& w, std::string_view id) {
    // An unknown id gives false instead of a crash, and the ASSERT_TRUE around the call then stops
    // the test.
    QWidget* button = widget(w, id);
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    w.runtime().drain();
    return true;
  }
  // The desktop's answer comes from a thread of its own; the loop takes it when it is there.
  static void settle(Window& w) {
    // At most 500 rounds of 10 ms, about 5 seconds in all. Running out of rounds is not reported
    // here, so the checks after the call have to show it.
    for (int i = 0; i < 500 && w.state().quit_after_save; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      w.runtime().drain();
    }
  }
  static void change(Window& w) {
    // The save test reads this name back from the file, so the two texts must match.
    w.sender().send(Message::Rename{"Evening news"});
    w.runtime().drain();
  }
};

TEST_F(Closing, AnUnchangedTemplateClosesAtOnce) {
  auto w = open();
  close(*w);
  EXPECT_TRUE(w->runtime().exit_requested());
  EXPECT_FALSE(w->state().closing);
}

TEST_F(Closing, AChangedTemplateAsksAndCancelOrDontSaveDoWhatTheySay) {
  auto w = open();
  change(*w);
  close(*w);
  EXPECT_FALSE(w->runtime().exit_requested());
  EXPECT_TRUE(w->state().closing);
  ASSERT_TRUE(widget(*w, "closing-question"));

  ASSERT_TRUE(click(*w, "closing-cancel"));
  EXPECT_FALSE(w->state().closing);
  EXPECT_FALSE(widget(*w, "closing-question"));
  EXPECT_FALSE(w->runtime().exit_requested());
  EXPECT_TRUE(w->state().dirty);

  // Cancel took the question away but left the changes unsaved, so this second close asks again.
  close(*w);
  ASSERT_TRUE(click(*w, "closing-discard"));
  EXPECT_TRUE(w->runtime().exit_requested());
}

TEST_F(Closing, SaveWritesTheTemplateThenEndsAndACancelledSaveStays) {
  const auto file = root() / "titles" / "news.zvtitle";
  std::filesystem::create_directories(file.parent_path());
  std::optional<std::filesystem::path> answer;
  // `answer` is captured by reference and read at each call: while unset it gives no paths, which
  // stands for a cancelled dialog, and once it is set below the same chooser returns the file.
  fd::set_chooser([&answer](const fd::Request&) { return answer ? fd::Paths{*answer} : fd::Paths{}; });
  auto w = open();
  change(*w);

  close(*w);
  ASSERT_TRUE(click(*w, "closing-save"));
  settle(*w);
  EXPECT_FALSE(w->runtime().exit_requested()) << "the save dialog was cancelled";
  EXPECT_FALSE(w->state().closing);

  answer = file;
  close(*w);
  ASSERT_TRUE(click(*w, "closing-save"));
  settle(*w);
  EXPECT_TRUE(w->runtime().exit_requested());
  const auto saved = media::Template::load(file);
  ASSERT_TRUE(saved) << saved.error().to_string();
  EXPECT_EQ(saved->name, "Evening news");
}

// A template that has its file saves there without a dialog; a failed save keeps the program.
TEST_F(Closing, SaveToTheTemplatesOwnFileOrStayWhenItFails) {
  const auto file = root() / "own.zvtitle";
  auto w = open([&](App& a) { a.path = root() / "missing folder" / "own.zvtitle"; });
  change(*w);
  close(*w);
  ASSERT_TRUE(click(*w, "closing-save"));
  // No settle() is needed: with a path set no dialog opens, so the save has already been tried
  // inside click().
  EXPECT_FALSE(w->runtime().exit_requested()) << "its folder does not exist";
  EXPECT_TRUE(w->state().dirty);
  ASSERT_TRUE(w->state().notification);
  w.reset();

  auto again = open([&](App& a) { a.path = file; });
  change(*again);
  close(*again);
  ASSERT_TRUE(click(*again, "closing-save"));
  EXPECT_TRUE(again->runtime().exit_requested());
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace zelvan::titles::testing
