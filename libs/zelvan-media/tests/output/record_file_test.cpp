// What a recording leaves on disk: the layout and size of a finished MP4, its index moved before
// its media without losing a packet, and a recording whose folder is deleted under it.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

#include "output/mp4_index.hpp"
#include "output_support.hpp"

using namespace zelvan;
using namespace zelvan::media;
using namespace zelvan::media::testing;
using namespace std::chrono_literals;

namespace {

class RecordFile : public GstTempEnv {};

std::uint64_t box_size(const std::vector<TopBox>& boxes, std::string_view type) {
  const auto it = std::ranges::find(boxes, type, &TopBox::type);
  return it == boxes.end() ? 0 : it->size;
}

// Pictures of noise, which the encoder cannot shrink, so the file is as large as the bit rate
// makes it.
void feed_noise(Output& output, const OutputConfig& config, std::chrono::milliseconds length) {
  std::mt19937 random(7);
  std::vector<picture::SharedFrame> frames;
  for (int i = 0; i < 8; ++i) {
    picture::Frame f = picture::Frame::solid(config.width, config.height, 0xFF000000).value();
    for (auto& byte : f.data) byte = static_cast<std::uint8_t>(random());
    frames.push_back(std::make_shared<const picture::Frame>(std::move(f)));
  }
  const std::vector<float> sound(48000 / config.fps * 2, 0.1f);
  const auto tick = std::chrono::nanoseconds(1'000'000'000 / config.fps);
  auto due = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < length / tick; ++i) {
    output.push(frames[static_cast<std::size_t>(i) % frames.size()], sound, due);
    std::this_thread::sleep_until(due += tick);
  }
}

// A fragmented MP4 as the muxer finishes it, written by a pipeline of its own.
void write_fragmented_mp4(const std::filesystem::path& file) {
  auto parsed = gst::parse_pipeline(
      "videotestsrc num-buffers=150 pattern=snow ! video/x-raw,width=320,height=240,framerate=30/1 ! "
      "x264enc bitrate=2000 key-int-max=30 speed-preset=ultrafast ! h264parse ! queue ! mux. "
      "audiotestsrc num-buffers=240 ! audio/x-raw,rate=48000 ! avenc_aac ! aacparse ! queue ! mux. " +
      muxer(Container::Mp4) + " name=mux ! filesink location=\"" + file.string() + "\"");
  ASSERT_TRUE(parsed) << parsed.error().message();
  gst::Pipeline pipeline(std::move(parsed).value());
  ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  gst::Bus bus = gst::Bus::adopt(gst_element_get_bus(pipeline.get()));
  const gst::Message done = gst::Message::adopt(gst_bus_timed_pop_filtered(
      bus.get(), 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
  ASSERT_TRUE(done && GST_MESSAGE_TYPE(done.get()) == GST_MESSAGE_EOS);
  pipeline.stop();
}

}  // namespace

// Every packet is where the whole index says, byte for byte, and the move is done once.
TEST_F(RecordFile, TheWholeIndexFirstKeepsEveryPacket) {
  const auto file = root() / "fragmented.mp4";
  write_fragmented_mp4(file);
  ASSERT_GE(std::ranges::count(box_types(top_level_boxes(file)), "moof"), 5);
  const ProbedPackets before = ffprobe(file);
  ASSERT_EQ(before.error, "");
  ASSERT_GT(before.hashes.size(), 300u);

  const auto moved = output::move_index_first(file);
  ASSERT_TRUE(moved) << moved.error().to_string();
  const auto boxes = box_types(top_level_boxes(file));
  EXPECT_LT(std::ranges::find(boxes, "moov"), std::ranges::find(boxes, "mdat")) << ::testing::PrintToString(boxes);
  EXPECT_EQ(std::ranges::count(boxes, "moof"), 0) << ::testing::PrintToString(boxes);
  const ProbedPackets after = ffprobe(file);
  EXPECT_EQ(after.error, "");
  // The same packets; those that moved to the end are read in their new place in the file.
  auto sorted = [](std::vector<std::string> v) {
    std::ranges::sort(v);
    return v;
  };
  EXPECT_EQ(sorted(after.hashes), sorted(before.hashes));
  EXPECT_DOUBLE_EQ(after.seconds, before.seconds);
  EXPECT_NEAR(discover(file).seconds, before.seconds, 0.2);

  const auto size = std::filesystem::file_size(file);
  ASSERT_TRUE(output::move_index_first(file));  // already first: nothing to do
  EXPECT_EQ(std::filesystem::file_size(file), size);
}

TEST_F(RecordFile, AFileThatIsNotAnMp4IsLeftAlone) {
  const auto file = root() / "text.mp4";
  { std::ofstream(file) << "not a recording at all"; }
  EXPECT_FALSE(output::move_index_first(file));
  EXPECT_FALSE(output::move_index_first(root() / "missing.mp4"));
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a recording at all");
}

// A finished recording holds its media and index and hardly anything else, index first, and
// reads to its length in GStreamer and FFmpeg alike.
TEST_F(RecordFile, AFinishedMp4IsItsMediaAndIndexWithTheIndexFirst) {
  const auto file = root() / "take.mp4";
  OutputConfig config = small_config();
  config.width = 640;
  config.height = 360;
  config.bitrate_kbps = 8000;
  auto output = Output::start_with(OutputTarget::Record{file, Container::Mp4}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  feed_noise(*output, config, 6000ms);
  output->stop();
  ASSERT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));

  const auto boxes = top_level_boxes(file);
  const auto order = box_types(boxes);
  EXPECT_LT(std::ranges::find(order, "moov"), std::ranges::find(order, "mdat")) << ::testing::PrintToString(order);
  const ProbedPackets packets = ffprobe(file);
  ASSERT_EQ(packets.error, "");
  EXPECT_NEAR(packets.seconds, 6.0, 0.5);
  EXPECT_NEAR(discover(file).seconds, 6.0, 0.5);
  const auto size = std::filesystem::file_size(file);
  const auto index = box_size(boxes, "moov");
  const double overhead = static_cast<double>(size - packets.bytes() - index) / static_cast<double>(size);
  std::printf("finished recording: %llu bytes, media %llu, index %llu, overhead %.3f %%\n",
              static_cast<unsigned long long>(size), static_cast<unsigned long long>(packets.bytes()),
              static_cast<unsigned long long>(index), overhead * 100);
  EXPECT_GT(packets.bytes(), 3'000'000u);  // the noise filled the bit rate
  EXPECT_LT(overhead, 0.01);
}

// The folder goes while the muxer writes: the recording fails instead of finishing into a file
// nobody can reach any more.
TEST_F(RecordFile, DeletingTheFolderFailsTheRecording) {
  const auto folder = root() / "recordings";
  std::filesystem::create_directory(folder);
  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Record{folder / "take.mp4", Container::Mp4}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  Feeder feeder(*output, config);
  ASSERT_EQ(wait_live(*output), OutputStatus(OutputStatus::Live));
  std::this_thread::sleep_for(500ms);
  std::filesystem::remove_all(folder);
  const OutputStatus status = wait_ended(*output, 5s);
  ASSERT_EQ(status.kind, OutputStatus::Failed);
  EXPECT_EQ(status.message.key, "output.err.other");
  EXPECT_NE(status.message.error.find("was deleted"), std::string::npos) << status.message.error;
  EXPECT_NE(status.message.error.find("take.mp4"), std::string::npos) << status.message.error;
}
