// Show files: what a file gives, every way a file is refused with the reader's words, and the
// written form.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <filesystem>

#include "app/projects/project.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* video = R"("video": {"width": 1920, "height": 1080, "fps": 50})";

std::string show(std::string_view format, std::string_view rest = R"(, "inputs": [])") {
  return fmt::format(R"({{"format": "{}", {}{}}})", format, video, rest);
}

class ProjectTest : public zelvan::testing::TempEnv {
 protected:
  Result<Project> load(const std::string& text) { return Project::load(write("show.zelvan", text)); }
  std::string error_of(const std::string& text) {
    auto project = load(text);
    return project ? "(loaded)" : project.error().to_string();
  }
};

TEST_F(ProjectTest, ReadsTheFormatVideoInputsAndStingers) {
  auto project = load(show("zelvan-studio-1", R"(, "extra": {"any": [1, null]}, "inputs": [
    {"name": "Bars", "kind": "TestPattern",
     "volume": 1.0, "muted": false, "audio_follows_video": true}],
    "stingers": [null, {"path": "/s/wipe.webm", "cut_point": 0.4}])"));
  ASSERT_TRUE(project) << project.error().to_string();
  EXPECT_EQ(project->video, (VideoSettings{1920, 1080, 50}));
  ASSERT_EQ(project->inputs.size(), 1u);
  EXPECT_EQ(project->inputs[0].name, "Bars");
  EXPECT_EQ(project->stingers, (StingerSlots{std::nullopt, StingerConfig{"/s/wipe.webm", 0.4f}}));

  auto without = load(show("zelvan-studio-1"));
  ASSERT_TRUE(without);
  EXPECT_TRUE(without->stingers.empty());
}

TEST_F(ProjectTest, RefusedFilesSayWhy) {
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {show("zelvan-studio-2"), "not a Zelvan 1 project"},
      {show("Zelvan-Studio-1"), "not a Zelvan 1 project"},
      {show("zelvan-studio-1 "), "not a Zelvan 1 project"},
      // The shape is read first: a malformed file of another format names the malformation.
      {fmt::format(R"({{{}, "inputs": []}})", video), "missing field `format` at line 1 column"},
      {R"({"format": "other", "video": {"width": 1}, "inputs": []})", "missing field `height`"},
      {show("zelvan-studio-1") + " {}", "trailing characters at line 1 column"},
      {show("zelvan-studio-1") + "x", "trailing characters"},
      {show("zelvan-studio-1", R"(, "inputs": [], "inputs": [])"), "duplicate field `inputs`"},
      {R"({"format": "zelvan-studio-1", "video": {"width": 0, "height": 1080, "fps": 50}, "inputs": []})", "width"},
      {R"({"format": "zelvan-studio-1", "video": {"width": 1920, "height": 1080, "fps": 50}, "inputs": [)", "EOF"},
      {"{\"format\": \"zelvan-studio-1\xff\"}", "not valid UTF-8"},
  };
  for (const auto& c : cases) EXPECT_NE(error_of(c.text).find(c.error), std::string::npos) << c.text << "\n→ " << error_of(c.text);
}

TEST_F(ProjectTest, OnlyRegularFilesAreRead) {
  fs::create_directories(root() / "folder.zelvan");
  EXPECT_FALSE(Project::load(root() / "folder.zelvan"));
  ASSERT_EQ(::mkfifo((root() / "pipe.zelvan").c_str(), 0600), 0);
  auto fifo = Project::load(root() / "pipe.zelvan");  // must not block
  ASSERT_FALSE(fifo);
  EXPECT_EQ(fifo.error().to_string(), "not a regular file");
  auto missing = Project::load(root() / "none.zelvan");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().to_string().find("No such file"), std::string::npos);
}

TEST_F(ProjectTest, WrittenFormReadsBackAndAFailedSaveKeepsTheOldFile) {
  Project project;
  project.video = {1280, 720, 25};
  project.stingers.assign(8, std::nullopt);
  project.stingers[2] = StingerConfig{"/s/a.mov", 0.5f};
  const auto path = root() / "show.zelvan";
  ASSERT_TRUE(project.save(path));
  auto back = Project::load(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->video, project.video);
  EXPECT_EQ(back->stingers, project.stingers);
  const std::string text = read(path);
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"zelvan-studio-1\",\n  \"video\": {\n    \"width\": 1280,")) << text;
  EXPECT_NE(text.find("\"inputs\": [],\n  \"stingers\": [\n    null,\n"), std::string::npos) << text;

  // A show that JSON cannot hold (a path that is not UTF-8) writes nothing over the old file.
  const auto kept = write("kept.zelvan", "old show");
  project.stingers[0] = StingerConfig{"/s/\xff.mov", 0.5f};
  EXPECT_FALSE(project.save(kept));
  EXPECT_EQ(read(kept), "old show");
}

// A show with many inputs or a huge input name held the studio for minutes; past the documented
// limits it is refused as a whole, and the studio never writes one it could not open again.
TEST_F(ProjectTest, ShowsPastTheLimitsAreNeitherOpenedNorWritten) {
  const auto inputs = [](std::size_t count, const std::string& name) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
      list += fmt::format(R"({}{{"name": "{}", "kind": {{"Color": {{"rgba": [0, 0, 0, 255]}}}}, "volume": 1.0,
                               "muted": false, "audio_follows_video": true}})",
                          i == 0 ? "" : ",", i + 1 == count ? name : "Black");
    return show("zelvan-studio-1", ", \"inputs\": [" + list + "]");
  };
  const std::string widest(max_input_name_chars, 'n');
  // Characters, not bytes: 4096 Hebrew letters take twice as many bytes.
  std::string hebrew;
  for (std::size_t i = 0; i < max_input_name_chars; ++i) hebrew += "\u05e9";
  struct Case {
    std::string text, error;  // an empty error: the show opens
  };
  const Case cases[] = {
      {inputs(max_show_inputs, "Last"), ""},
      {inputs(max_show_inputs + 1, "Last"), "a show holds at most 1000 inputs; this one has 1001"},
      {inputs(10000, "Last"), "a show holds at most 1000 inputs; this one has 10000"},
      {inputs(3, widest), ""},
      {inputs(3, hebrew), ""},
      {inputs(3, widest + "n"), "the name of input 3 has 4097 characters; a show holds names of at most 4096"},
      {inputs(2, std::string(1 << 20, 'n')), "the name of input 2 has 1048576 characters; a show holds names of at most 4096"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 200));
    auto project = load(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(project) << project.error().to_string();
    } else {
      ASSERT_FALSE(project);
      EXPECT_EQ(project.error().to_string(), c.error);
    }
  }

  Project project;
  project.video = {1280, 720, 25};
  project.inputs.resize(2);
  project.inputs[1].name = widest + "n";
  const auto kept = write("kept.zelvan", "old show");
  auto saved = project.save(kept);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().to_string(), "the name of input 2 has 4097 characters; a show holds names of at most 4096");
  project.inputs.assign(max_show_inputs + 1, InputConfig{});
  EXPECT_FALSE(project.save(kept));
  EXPECT_EQ(read(kept), "old show");
}

}  // namespace
}  // namespace zelvan::studio::testing
