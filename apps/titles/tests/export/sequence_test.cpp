// Stills and frame sequences written as PNG files and read back.
#include <gtest/gtest.h>
#include <png.h>

#include "export/sequence.hpp"
#include "layers.hpp"
#include "support.hpp"
#include "zelvan/media/render.hpp"

namespace zelvan::titles::testing {
namespace {

namespace fs = std::filesystem;

// Decodes through libpng's simplified interface and gives nothing when the file can't be opened,
// the frame can't be made or the pixel data is broken, so callers assert on the result before they
// use it.
std::optional<picture::Frame> read_png(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  // The format has to be set between the two read calls: the first fills in what the file holds,
  // and the second converts to what is asked for here, four bytes a pixel. The row stride of 0
  // passed below means rows without padding.
  image.format = PNG_FORMAT_RGBA;
  auto frame = picture::Frame::blank(image.width, image.height);
  if (!frame || !png_image_finish_read(&image, nullptr, frame->data.data(), 0, nullptr)) {
    // Needed when the frame could not be made, because the finishing call, which releases libpng's
    // state itself, has then not run.
    png_image_free(&image);
    return std::nullopt;
  }
  return std::move(*frame);
}

// One layer that fades in over 0.4 s and out over 0.3 s.
media::Template fading() {
  return with_layers({text("", "On air", anim(media::AnimKind::Fade, 0.4f), anim(media::AnimKind::Fade, 0.3f))});
}

// Counts the direct entries, subfolders included, without going deeper. A folder that does not
// exist makes the iterator throw, which fails the test.
std::size_t files_in(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

class ExportTest : public TitlesTest {};

TEST(SequenceLength, EntryHoldAndExitAt30FramesASecond) {
  // At 30 frames a second 42 frames are 1.4 s, the 0.4 s fade and one second more, and 12 frames
  // are the 0.3 s fade and three frames more. The hold is the entry time reached when the exit
  // begins: 42 / 30 = 1.4.
  const SequenceLength length = sequence_length(fading());
  EXPECT_EQ(length.entry_frames, 42u);
  EXPECT_EQ(length.exit_frames, 12u);
  EXPECT_FLOAT_EQ(length.hold, 1.4f);

  media::Template hidden_long = fading();
  // Fades of 3 s would lengthen both parts if the layer counted, so unchanged lengths show that it
  // is skipped.
  hidden_long.layers.push_back(text("", "", anim(media::AnimKind::Fade, 3), anim(media::AnimKind::Fade, 3)));
  hidden_long.layers.back().visible = false;
  EXPECT_EQ(sequence_length(hidden_long).entry_frames, 42u) << "hidden layers do not lengthen it";
  EXPECT_EQ(sequence_length(hidden_long).exit_frames, 12u);

  const SequenceLength empty = sequence_length(with_layers({}));
  // Without layers only the fixed share is left, 30 and 3 frames; the later tests count on this
  // total of 33.
  EXPECT_EQ(empty.entry_frames + empty.exit_frames, 33u);
  // The index starts at 0 and the number in the name at 1. Five digits are a minimum, so larger
  // numbers grow wider instead of being cut.
  EXPECT_EQ(frame_file_name(0), "frame_00001.png");
  EXPECT_EQ(frame_file_name(123456), "frame_123457.png");
}

TEST_F(ExportTest, ASequenceRendersEveryFrameAtItsPointOfTheTitlesLife) {
  const fs::path folder = root() / "out";
  // The result holds either the number of frames or an error text. Reading the wrong one throws,
  // so a failed export fails the test here. The last argument is the wall time of the first frame
  // in milliseconds.
  const auto result = export_sequence(folder, fading(), {}, 1'700'000'000'000);
  ASSERT_EQ(std::get<std::uint32_t>(result), 54u);
  EXPECT_EQ(files_in(folder), 54u);
  EXPECT_TRUE(fs::exists(folder / "frame_00054.png"));

  // Frame 43 has index 42 and is the first one of the exit. The entry time stands at 42 / 30 = 1.4
  // s, the exit time is 0, and the wall clock has moved on by the same 1400 ms.
  const auto frame43 = read_png(folder / "frame_00043.png");
  ASSERT_TRUE(frame43);
  EXPECT_EQ(frame43->width, 1920u);
  EXPECT_EQ(frame43->height, 1080u);
  const media::Timeline at{.in_elapsed = 1.4f, .out_elapsed = 0.0f, .now_ms = 1'700'000'001'400};
  EXPECT_TRUE(*frame43 == *media::render_timeline(fading(), {}, 1920, 1080, at))
      << "frame 43 has the entry time 1.4 s and the exit time 0 s";
}

TEST_F(ExportTest, AFailedFrameEndsTheJobWithItsErrorAndKeepsWhatWasWritten) {
  // A regular file in the middle of the path makes creating the folder fail for every user, root
  // included, which permission bits would not do.
  write("blocked", "a file where the folder should be");
  const auto blocked = export_sequence(root() / "blocked" / "seq", with_layers({}), {}, 0);
  ASSERT_TRUE(std::holds_alternative<std::string>(blocked));
  EXPECT_EQ(std::get<std::string>(blocked),
            "creating the folder " + (root() / "blocked" / "seq").string() + ": Not a directory")
      << "the folder that could not be used is named";

  const fs::path folder = root() / "partial";
  // A folder can't be opened as a file for writing, so exactly the fifth of 33 frames fails. Frame
  // 4 being there and frame 6 missing show that the job stops at the first error.
  fs::create_directories(folder / "frame_00005.png");  // a folder in place of the fifth frame
  const auto partial = export_sequence(folder, with_layers({}), {}, 0);
  ASSERT_TRUE(std::holds_alternative<std::string>(partial));
  EXPECT_TRUE(fs::exists(folder / "frame_00004.png")) << "frames written before the failure stay";
  EXPECT_FALSE(fs::exists(folder / "frame_00006.png"));
}

TEST_F(ExportTest, EachExportGoesIntoANewFolderAndClearsExportingWhateverTheResult) {
  App app = make_app();
  app.tmpl = with_layers({});
  app.tmpl.name = "Lower: third";
  // The colon in the template name becomes an underscore in the folder name. With that folder
  // already taken, the export has to move on to the name ending in 2.
  write("Lower_ third/frame_00099.png", "an earlier, longer export");
  // The export has already run when this returns, but its result is still an undelivered message.
  // That is why the flag stays set until the message is passed to update below.
  auto sent = run(update(app, Message::ExportSequenceTo{root()}));
  EXPECT_TRUE(app.exporting);
  EXPECT_EQ(app.notification->text, "Exporting the animation…");
  ASSERT_EQ(sent.size(), 1u);
  update(app, sent[0]);
  EXPECT_FALSE(app.exporting);
  EXPECT_EQ(app.notification->text, "Exported 33 frames");
  EXPECT_EQ(files_in(root() / "Lower_ third 2"), 33u);
  EXPECT_EQ(files_in(root() / "Lower_ third"), 1u) << "the earlier export is left as it was";

  // The flag is set by hand so that an error result can be delivered without a second export.
  app.exporting = true;
  update(app, Message::SequenceExported{std::string("worker stopped")});
  EXPECT_FALSE(app.exporting);
  EXPECT_EQ(app.notification->text, "worker stopped");
  // Without a chosen folder no work is started and no message comes back.
  EXPECT_TRUE(run(update(app, Message::ExportSequenceTo{std::nullopt})).empty());
}

TEST_F(ExportTest, AFolderThatCannotBeUsedIsNamedInTheMessage) {
  App app = make_app();
  app.tmpl = with_layers({});
  app.tmpl.name = "Lower third";
  const fs::path chosen = write("a file", "not a folder");
  // Even when the folder can't be made the task sends one message, and that message is what clears
  // the flag.
  auto sent = run(update(app, Message::ExportSequenceTo{chosen}));
  ASSERT_EQ(sent.size(), 1u);
  update(app, sent[0]);
  EXPECT_FALSE(app.exporting);
  EXPECT_EQ(app.notification->text, "creating the folder " + (chosen / "Lower third").string() + ": Not a directory");
}

TEST_F(ExportTest, AStillIsWrittenByExtensionOrRefusedWithTheEncodersText) {
  App app = make_app();
  app.tmpl = fading();
  // The upper-case ending shows that the encoder is picked without regard to case. The still is
  // written during update itself, so no task is run before the file is read.
  const fs::path still = root() / "still.PNG";
  update(app, Message::ExportPngTo{still});
  EXPECT_EQ(app.notification->text, "Saved to " + still.string());
  const auto frame = read_png(still);
  ASSERT_TRUE(frame);
  // A still has neither an entry nor an exit time. The wall time must be the test clock's, the
  // same one the app renders with, for the pixels to match.
  EXPECT_TRUE(*frame == *media::render_timeline(app.tmpl, app.values, 1920, 1080,
                                                {.in_elapsed = std::nullopt, .out_elapsed = std::nullopt,
                                                 .now_ms = clock->wall_ms}));

  const fs::path bitmap = root() / "still.bmp";
  update(app, Message::ExportPngTo{bitmap});
  EXPECT_EQ(app.notification->text, "no encoder writes 8-bit RGBA images as '.bmp'");
  EXPECT_FALSE(fs::exists(bitmap));
}

}  // namespace
}  // namespace zelvan::titles::testing
