// The language menu's messages and update, and the tasks update returns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language_menu_demo.hpp"
#include "zelvan/ui/file_dialog.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::ui::testing {
namespace {

using ::testing::ElementsAre;

TEST(LanguageMessage, DebugFormNamesTheVariant) {
  EXPECT_EQ(debug_text(LM::Toggle{}), "Toggle");
  EXPECT_EQ(debug_text(LM::Close{}), "Close");
  EXPECT_EQ(debug_text(LM::Query{"say \"hi\""}), R"(Query("say \"hi\""))");
  EXPECT_EQ(debug_text(LM::Pick{"zh-TW"}), R"(Pick("zh-TW"))");
}

// Runs a task's work and records what it asked of the interface.
class RecordingServices final : public detail::Services {
 public:
  void spawn(std::string, detail::Job job, detail::Sink sink) override {
    ++jobs;
    sink(job());
  }
  void choose_files(const file_dialog::Request&, std::function<void(file_dialog::Paths)>) override {
    other = true;
  }
  void open_window(WindowId, const WindowSettings&) override { other = true; }
  void close_window(WindowId) override { other = true; }
  void set_window_mode(WindowId, WindowMode) override { other = true; }
  void gain_focus(WindowId) override { other = true; }
  void resize_window(WindowId, Size) override { other = true; }
  void write_clipboard(const std::string&) override { other = true; }
  std::optional<std::string> read_clipboard() override {
    other = true;
    return std::nullopt;
  }
  void focus(const std::string& element_id) override { focused.push_back(element_id); }
  void exit() override { other = true; }

  std::vector<std::string> focused;
  int jobs = 0;
  bool other = false;
};

RecordingServices run(Task<LM> task) {
  RecordingServices services;
  for (auto& op : task.ops)
    op(services, [](AnyMessage m) {
      if (m) ADD_FAILURE() << "the task sent a message";
    });
  EXPECT_FALSE(services.other);
  return services;
}

std::vector<std::string> focused_by(Task<LM> task) { return run(std::move(task)).focused; }

TEST_F(LanguageMenuTest, ToggleOpensWithAnEmptyQueryAndFocusesTheSearchBox) {
  EXPECT_THAT(focused_by(menu.update(LM::Toggle{})), ElementsAre("zelvan-language-search"));
  EXPECT_TRUE(menu.open);
  EXPECT_TRUE(menu.update(LM::Query{"port"}).empty());
  EXPECT_EQ(menu.query, "port");

  // Closing by Toggle clears the query and asks for nothing.
  EXPECT_TRUE(menu.update(LM::Toggle{}).empty());
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.query, "");

  // Close keeps the query until the next Toggle, which opens, clears and focuses again.
  menu.update(LM::Toggle{});
  menu.update(LM::Query{"de"});
  EXPECT_TRUE(menu.update(LM::Close{}).empty());
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.query, "de");
  EXPECT_THAT(focused_by(menu.update(LM::Toggle{})), ElementsAre("zelvan-language-search"));
  EXPECT_EQ(menu.query, "");
}

TEST_F(LanguageMenuTest, PickSwitchesClosesAndLeavesTheSaveUnderTheAppToItsTask) {
  menu.update(LM::Toggle{});
  Task<LM> save = menu.update(LM::Pick{"pt"});
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(i18n::current_language().code, "pt");
  const auto choice = config_dir() / "zelvan" / "zelvan-studio.lang";
  EXPECT_FALSE(std::filesystem::exists(choice));  // update itself writes nothing
  EXPECT_EQ(run(std::move(save)).jobs, 1);        // in the background
  EXPECT_EQ(read(choice).find("pt"), 0u);
  EXPECT_FALSE(std::filesystem::exists(config_dir() / "zelvan" / "zelvan-titles.lang"));
}

TEST_F(LanguageMenuTest, PickThatCannotBeSavedStillSwitchesAndCloses) {
  // The configuration "folder" is a file, so the choice cannot be written.
  env().set("XDG_CONFIG_HOME", write("not-a-folder", "x").string());
  menu.update(LM::Toggle{});
  run(menu.update(LM::Pick{"he"}));
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(i18n::current_language().code, "he");
}

}  // namespace
}  // namespace zelvan::ui::testing
