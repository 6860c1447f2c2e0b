// Saving and opening shows through `update`: the dialogs, the saved show, and a loaded show
// made live or refused.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/ops/rebuild.hpp"
#include "app/projects/project.hpp"
#include "app/projects/saved.hpp"
#include "app/ops/refresh.hpp"
#include "studio_fixture.hpp"
#include "zelvan/testing/process_use.hpp"

namespace zelvan::studio::testing {
namespace {

namespace fs = std::filesystem;

class ProjectsTest : public StudioTest {
 protected:
  void open_show(const fs::path& path) {
    mixer.reset();  // the show rebuilds the engine
    send(Message::ProjectPicked{path, false});
    mixer.emplace(shared_of(*studio->engine));
  }
  fs::path show_with_stingers(std::string_view stingers) {
    return write("show.zelvan", fmt::format(R"({{"format": "zelvan-studio-1", "video": {{"width": 1920, "height": 1080, "fps": 25}},
      "inputs": [{{"name": "Blue", "kind": "TestPattern", "volume": 1.0, "muted": false,
                   "audio_follows_video": true}}]{}}})",
                                            stingers));
  }
  std::string slot_text() const {
    std::string out;
    for (const auto& slot : studio->settings.stingers) out += slot ? slot->path.filename().string() + " " : "- ";
    return out;
  }
};

TEST_F(ProjectsTest, DialogsOfferShowFilesAndCancellingDoesNothing) {
  Studio& s = start();
  send(Message::SaveProject{});
  send(Message::OpenProject{});
  ASSERT_EQ(services.requests.size(), 2u);
  const auto& save = services.requests[0];
  EXPECT_EQ(save.mode, ui::file_dialog::Mode::SaveFile);
  EXPECT_EQ(save.name, "show.zelvan");
  EXPECT_EQ(save.filters, (std::vector<ui::file_dialog::Filter>{{"Zelvan Studio", {"*.zelvan"}}}));
  EXPECT_EQ(services.requests[1].mode, ui::file_dialog::Mode::OpenFile);
  EXPECT_EQ(services.requests[1].filters, save.filters);
  // Both were cancelled: their messages carry no path and change nothing.
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_EQ(debug_text(services.messages[0]), "ProjectPicked(None, true)");
  for (auto& m : services.messages) send(m);
  EXPECT_FALSE(s.toast);
}

TEST_F(ProjectsTest, SavedShowHoldsEveryInputAndEightSlots) {
  Studio& s = start();
  const auto path = root() / "show.zelvan";
  send(Message::ProjectPicked{path, true});
  EXPECT_EQ(s.toast, "Show saved to " + path.string());
  auto show = Project::load(path);
  ASSERT_TRUE(show);
  EXPECT_EQ(show->inputs, s.engine->input_configs());
  EXPECT_EQ(show->stingers, StingerSlots(8));

  // No inputs at all.
  mixer.reset();
  rebuild(s, s.settings.video, {});
  send(Message::ProjectPicked{path, true});
  const std::string text = zelvan::testing::TempEnv::read(path);
  EXPECT_NE(text.find("\"inputs\": [],\n  \"stingers\": [\n    null,\n    null,\n    null,\n    null,\n    null,\n"
                      "    null,\n    null,\n    null\n  ]\n}"),
            std::string::npos)
      << text;

  send(Message::ProjectPicked{root() / "missing" / "show.zelvan", true});
  EXPECT_NE(s.toast->find("No such file or directory"), std::string::npos) << *s.toast;
}

// What closing compares: the show as started, opened or saved; any change to an input, the
// format or the stingers counts, and a failed save leaves the changes unsaved.
TEST_F(ProjectsTest, TheShowIsUnsavedFromAChangeUntilASaveOrAnOpen) {
  Studio& s = start();
  EXPECT_FALSE(show_unsaved(s)) << "the two first inputs are no work to lose";
  send(Message::Volume{s.inputs[1].id, 0.5f});
  EXPECT_TRUE(show_unsaved(s));
  send(Message::ProjectPicked{root() / "missing" / "show.zelvan", true});
  EXPECT_TRUE(show_unsaved(s));
  send(Message::ProjectPicked{root() / "show.zelvan", true});
  EXPECT_FALSE(show_unsaved(s));
  s.settings.stingers[2] = StingerConfig{"/s/wipe.webm", 0.5f};
  EXPECT_TRUE(show_unsaved(s));
  open_show(show_with_stingers(""));
  EXPECT_FALSE(show_unsaved(s));
  send(Message::AddColor{{1, 2, 3, 255}});
  EXPECT_TRUE(show_unsaved(s));
}

TEST_F(ProjectsTest, OpenedShowReplacesFormatInputsAndGivenStingers) {
  Studio& s = start();
  s.settings.stingers[7] = StingerConfig{"/s/old.webm", 0.5f};
  const fs::path clip = root() / "c.webm";
  struct Case {
    std::string stingers, slots;
  };
  const std::string one = fmt::format(R"({{"path": "{}", "cut_point": 0.5}})", clip.string());
  const Case cases[] = {
      {"", "- - - - - - - old.webm "},  // no list keeps the slots
      {R"(, "stingers": [])", "- - - - - - - old.webm "},
      {fmt::format(R"(, "stingers": [{0}, null, {0}])", one), "c.webm - c.webm - - - - - "},
      {fmt::format(R"(, "stingers": [null, null, null, null, null, null, null, null, {0}])", one), "- - - - - - - - "},
  };
  for (const auto& c : cases) {
    open_show(show_with_stingers(c.stingers));
    EXPECT_EQ(slot_text(), c.slots) << c.stingers;
    EXPECT_EQ(s.settings.video, (VideoSettings{1920, 1080, 25}));
    ASSERT_EQ(s.inputs.size(), 1u);
    EXPECT_EQ(s.inputs[0].config.name, "Blue");
    EXPECT_EQ(load_settings(settings_file()).settings.stingers, s.settings.stingers);
  }
  // A saved show whose eight slots were all empty empties the studio's.
  s.settings.stingers[0] = StingerConfig{clip, 0.5f};
  open_show(show_with_stingers(R"(, "stingers": [null, null, null, null, null, null, null, null])"));
  EXPECT_EQ(s.settings.stingers, StingerSlots(8));
  EXPECT_FALSE(s.engine->mixer_state().stingers[0]);
}

// A show of 1,000 colour inputs, each of a colour of its own, made the interface paint a full
// picture for each while opening (3.7 GB at 1280 × 720, the window frozen): opening it now
// paints none, and the studio then holds full pictures only for the colours on show.
TEST_F(ProjectsTest, AShowOfManyColoursOpensWithoutAPicturePerInput) {
  Studio& s = start();
  constexpr int count = 1000;
  std::string inputs;
  for (int i = 0; i < count; ++i)
    inputs += fmt::format(R"({}{{"name": "C{}", "kind": {{"Color": {{"rgba": [{}, {}, 90, 255]}}}}, "volume": 1.0,
                             "muted": false, "audio_follows_video": true}})",
                          i == 0 ? "" : ",", i, i % 256, i / 256);
  const fs::path show = write("colours.zelvan", fmt::format(R"({{"format": "zelvan-studio-1",
      "video": {{"width": 1280, "height": 720, "fps": 30}}, "inputs": [{}]}})", inputs));
  // An input's record, configuration and source take a few kilobytes; a picture 3.7 MB.
  constexpr std::int64_t picture = 1280 * 720 * 4, thumbnail = 224 * 126 * 4, record = 16 * 1024;
  const auto grown = [before = std::int64_t(zelvan::testing::heap_bytes_in_use())] {
    return std::int64_t(zelvan::testing::heap_bytes_in_use()) - before;
  };
  open_show(show);
  ASSERT_EQ(s.inputs.size(), std::size_t{count});
  EXPECT_LT(grown(), count * record) << "opened";
  for (int i = 0; i < 8; ++i) {
    mix();
    refresh(s);
  }
  EXPECT_EQ(s.thumbnails.size(), std::size_t{count});
  EXPECT_LT(grown(), 12 * picture + count * (record + thumbnail)) << "shown";
}

TEST_F(ProjectsTest, RefusedShowsChangeNothing) {
  Studio& s = start();
  const auto refused = [&](const fs::path& path) {
    const Engine* engine = s.engine.get();
    const AppSettings settings = s.settings;
    const std::string saved = read(settings_file());  // written once at first start
    send(Message::ProjectPicked{path, false});
    EXPECT_EQ(s.engine.get(), engine);
    EXPECT_EQ(s.settings, settings);
    EXPECT_EQ(read(settings_file()), saved);
    return s.toast.value_or("");
  };
  EXPECT_EQ(refused(write("bad.zelvan", R"({"format": "zelvan-studio-1", "video": {"width": 1920, "height": 1080, "fps": 25}, "inputs": [], "video": {}})")),
            "duplicate field `video` at line 1 column 104");
  EXPECT_EQ(refused(write("other.zelvan", R"({"format": "zelvan-studio-9", "video": {"width": 1920, "height": 1080, "fps": 25}, "inputs": []})")),
            "not a Zelvan 1 project");
  EXPECT_NE(refused(write("big.zelvan", R"({"format": "zelvan-studio-1", "video": {"width": 99999, "height": 1080, "fps": 25}, "inputs": []})"))
                .find("line 1"),
            std::string::npos);

  // Opening while an output runs.
  ASSERT_TRUE(s.engine->start_output_with({64, 36, 30, 1000, 0, media::Encoder::Cpu},
                                          media::OutputTarget::Stream{"rtmp://127.0.0.1/live/x", ""},
                                          OutputSource::Program{}));
  EXPECT_EQ(refused(show_with_stingers("")), "Stop recording and streaming before changing the format.");
}

}  // namespace
}  // namespace zelvan::studio::testing
