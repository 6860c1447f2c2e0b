/*
 * Runs made-up samples and small GStreamer pipelines through sample_to_frame and the two sink bins
 * and compares what comes out with values worked out by hand. The SampleToFrame tests call the
 * conversion directly; the SinkBins tests build a bin, let source_into join it to a source and
 * then start the pipeline. The bins' callbacks run on streaming threads, so they store results
 * under a mutex that the test thread also takes while it polls with wait_until. That storage is
 * declared before the pipeline and so outlives it.
 */
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

#include "input/rgba_sample.hpp"
#include "input/support.hpp"
#include "zelvan/media/sinks.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

// A row holds 3 pixels of 4 bytes, so 12 bytes; a stride of 20 leaves 8 padding bytes of 0xEE. The
// frame must hold the 4 × 12 = 48 picture bytes whatever the stride was.
TEST(SampleToFrame, CopiesRowsWithoutTheirPadding) {
  init_gstreamer();
  const struct {
    const char* what;
    std::uint32_t stride;
    bool meta;
    // SIZE_MAX leaves the buffer whole; the other sizes sit right at the edge. Tight rows need 48
    // bytes, so 47 fail. With stride 20 the last row starts at byte 60 and ends at 72, so 72 bytes
    // give a frame and 71 do not.
    std::size_t buffer_bytes;
    bool gives_frame;
  } cases[] = {
      {"tight rows", 12, false, SIZE_MAX, true},
      {"padded rows", 20, true, SIZE_MAX, true},
      {"tight rows, buffer one byte short", 12, false, 12 * 4 - 1, false},
      // The last row needs only its 12 bytes, not the padding after them.
      {"padded rows, last padding missing", 20, true, 20 * 3 + 12, true},
      {"padded rows, last row short", 20, true, 20 * 3 + 11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gst::Sample sample = rgba_sample(3, 4, c.stride, c.meta, c.buffer_bytes);
    auto frame = sinks::sample_to_frame(sample.get());
    ASSERT_EQ(frame.has_value(), c.gives_frame);
    if (!frame) continue;
    EXPECT_EQ(frame->width, 3u);
    EXPECT_EQ(frame->height, 4u);
    std::vector<std::uint8_t> expected;
    // Row y is twelve bytes of value y, as rgba_sample wrote it. A padding byte copied along would
    // show as 0xEE and push the later rows out of place.
    for (std::uint8_t y = 0; y < 4; ++y) expected.insert(expected.end(), 12, y);
    EXPECT_EQ(frame->data, expected);
  }
}

TEST(SampleToFrame, NeedsCapsAndABuffer) {
  init_gstreamer();
  EXPECT_FALSE(sinks::sample_to_frame(nullptr));
  // 48 bytes are what a 3 × 4 RGBA picture needs, so the refusals below come from the missing half
  // of the sample and not from a short buffer.
  const gst::Buffer buffer = gst::Buffer::adopt(gst_buffer_new_allocate(nullptr, 48, nullptr));
  gst::Sample no_caps = gst::Sample::adopt(gst_sample_new(buffer.get(), nullptr, nullptr, nullptr));
  EXPECT_FALSE(sinks::sample_to_frame(no_caps.get()));
  const gst::Caps caps = gst::Caps::adopt(gst_caps_from_string("video/x-raw,format=RGBA,width=3,height=4"));
  gst::Sample no_buffer = gst::Sample::adopt(gst_sample_new(nullptr, caps.get(), nullptr, nullptr));
  EXPECT_FALSE(sinks::sample_to_frame(no_buffer.get()));
}

// Collects what the sink bins deliver.
struct Received {
  // Guards the three vectors below. The counting methods lock it themselves, so a thread that
  // already holds it must not call them.
  std::mutex mutex;
  std::vector<picture::Frame> frames;
  std::vector<float> samples;
  // One stamp per callback, pushed under the same lock as its data, so for video stamps[i] belongs
  // to frames[i]. A sound callback brings a whole block of samples, so there the indexes do not
  // match.
  std::vector<sinks::Stamp> stamps;
  std::size_t frame_count() {
    std::lock_guard lock(mutex);
    return frames.size();
  }
  std::size_t sample_count() {
    std::lock_guard lock(mutex);
    return samples.size();
  }
};

// Builds a pipeline from `description` and links `bin` behind its element named "src". It sets no
// state, so a test can still choose a clock before starting. Failures are reported with EXPECT
// because ASSERT needs a function that returns void.
gst::Pipeline source_into(const char* description, GstElement* bin) {
  auto parsed = gst::parse_pipeline(description);
  EXPECT_TRUE(parsed) << parsed.error().message();
  gst::Pipeline pipeline(std::move(parsed).value());
  // gst_bin_get_by_name returns a new reference, which adopt takes over.
  gst::Element source = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "src"));
  // Two elements need a common parent before they can be linked, so the bin goes into the pipeline
  // first.
  gst_bin_add(GST_BIN(pipeline.get()), bin);
  EXPECT_TRUE(gst_element_link(source.get(), bin));
  return pipeline;
}

TEST(SinkBins, VideoIsLetterboxedToTheInputSizeAndShownWhilePaused) {
  init_gstreamer();
  Received received;
  auto bin = sinks::video_sink_bin(320, 180, [&](picture::Frame frame, sinks::Stamp stamp) {
    std::lock_guard lock(received.mutex);
    received.frames.push_back(std::move(frame));
    received.stamps.push_back(stamp);
  });
  ASSERT_TRUE(bin) << bin.error().message();
  // A 4:3 white picture in a 16:9 input: bars at the sides.
  gst::Pipeline pipeline = source_into(
      "videotestsrc pattern=white ! capsfilter name=src caps=\"video/x-raw,width=640,height=480,framerate=30/1\"",
      bin->get());
  // The state change may complete later on other threads, so just an outright failure is ruled out
  // here; the wait below is what shows that pausing worked.
  ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PAUSED), GST_STATE_CHANGE_FAILURE);
  // The preroll picture arrives without playing.
  ASSERT_TRUE(wait_until([&] { return received.frame_count() >= 1; }));
  {
    // Locked in a block of its own: frame_count takes the same mutex in the next wait, which could
    // not proceed while this lock was held.
    std::lock_guard lock(received.mutex);
    const picture::Frame& frame = received.frames.front();
    ASSERT_EQ(frame.width, 320u);
    ASSERT_EQ(frame.height, 180u);
    EXPECT_EQ(frame.data.size(), 320u * 180u * 4u);
    // 640 × 480 scaled to a height of 180 is 240 × 180, which leaves (320 - 240) / 2 = 40 columns
    // on either side. Column 160 lies in the picture, columns 2 and 317 in the bars.
    EXPECT_EQ(pixel(frame, 160, 90), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(frame, 2, 90)[0], 0) << "left bar";
    EXPECT_EQ(pixel(frame, 317, 90)[0], 0) << "right bar";
  }
  ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  ASSERT_TRUE(wait_until([&] { return received.frame_count() >= 5; }));
  // The paused picture carries no instant; the playing ones the instant their clock shows
  // them, a frame period apart.
  std::lock_guard lock(received.mutex);
  EXPECT_FALSE(received.stamps.front());
  // Starts at 2 because frame 0 is the paused one without a stamp; the pairs compared are 1-2, 2-3
  // and 3-4.
  for (std::size_t i = 2; i < 5; ++i) {
    ASSERT_TRUE(received.stamps[i - 1] && received.stamps[i]);
    // 1/30 s to the nearest nanosecond either way.
    EXPECT_NEAR((*received.stamps[i] - *received.stamps[i - 1]).count(), 33'333'333, 1);
  }
}

// 10 buffers of 4410 samples at 44 100 Hz make 1 s. At 48 000 Hz in stereo that is 48 000 × 2 = 96
// 000 floats, and the tolerance of 200 floats allows for 100 stereo frames.
TEST(SinkBins, AudioBecomesInterleavedStereoAt48k) {
  init_gstreamer();
  Received received;
  auto bin = sinks::audio_sink_bin([&](std::span<const float> samples, sinks::Stamp stamp) {
    std::lock_guard lock(received.mutex);
    received.samples.insert(received.samples.end(), samples.begin(), samples.end());
    received.stamps.push_back(stamp);
  });
  ASSERT_TRUE(bin) << bin.error().message();
  // One second of mono 44.1 kHz 16-bit sound.
  gst::Pipeline pipeline = source_into(
      "audiotestsrc num-buffers=10 samplesperbuffer=4410 wave=sine volume=0.5 ! "
      "capsfilter name=src caps=\"audio/x-raw,format=S16LE,rate=44100,channels=1\"",
      bin->get());
  ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  gst::Bus bus = pipeline.bus();
  // End of stream is posted once the sinks have reached it, so the samples are complete by then.
  // The filter drops other messages, so a pipeline error shows up here as a null message after 30
  // s.
  gst::Message eos = gst::Message::adopt(gst_bus_timed_pop_filtered(bus.get(), 30 * GST_SECOND, GST_MESSAGE_EOS));
  ASSERT_TRUE(eos);
  std::lock_guard lock(received.mutex);
  // 48 000 stereo frames, give or take the resampler's edges.
  EXPECT_NEAR(static_cast<double>(received.samples.size()), 96000.0, 200.0);
  ASSERT_EQ(received.samples.size() % 2, 0u);
  float peak = 0.0f;
  std::size_t unequal = 0;
  for (std::size_t i = 0; i + 1 < received.samples.size(); i += 2) {
    // Samples alternate left and right, so i and i + 1 form one stereo frame; a pair that differs
    // adds 1.
    unequal += received.samples[i] != received.samples[i + 1];
    peak = std::max(peak, std::abs(received.samples[i]));
  }
  EXPECT_EQ(unequal, 0u) << "mono goes to both channels";
  // volume=0.5 gives a sine of half full scale; the margin covers what resampling does to the
  // peaks.
  EXPECT_NEAR(peak, 0.5f, 0.02f);
  // Every block is stamped, in order.
  ASSERT_FALSE(received.stamps.empty());
  for (std::size_t i = 0; i < received.stamps.size(); ++i) {
    ASSERT_TRUE(received.stamps[i]) << i;
    if (i > 0) {
      EXPECT_GT(*received.stamps[i], *received.stamps[i - 1]);
    }
  }
}

TEST(SinkBins, ALiveSourceIsHandedOverAsItComesAFileWhenItsInstantIsDue) {
  init_gstreamer();
  // Each source's data is stamped 1 s ahead of the clock, as a network stream's demuxer stamps
  // it with the margin it keeps in hand: a sink that waits for the stamps holds it back 1 s.
  const struct {
    const char* what;
    bool video, live;
  } cases[] = {{"live pictures", true, true},
               {"live sound", false, true},
               {"pictures from a file", true, false},
               {"sound from a file", false, false}};
  constexpr GstClockTime ahead = GST_SECOND;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::mutex mutex;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::chrono::nanoseconds>> arrivals;
    // The preroll picture carries no instant.
    const auto arrived = [&](sinks::Stamp stamp) {
      std::lock_guard lock(mutex);
      if (stamp) arrivals.emplace_back(std::chrono::steady_clock::now(), *stamp);
    };
    auto bin = c.video ? sinks::video_sink_bin(8, 8, [&](picture::Frame, sinks::Stamp stamp) { arrived(stamp); })
                       : sinks::audio_sink_bin([&](std::span<const float>, sinks::Stamp stamp) { arrived(stamp); });
    ASSERT_TRUE(bin) << bin.error().message();
    const std::string caps = c.video ? "video/x-raw,format=RGBA,width=8,height=8,framerate=30/1"
                                     : "audio/x-raw,format=S16LE,rate=48000,channels=2,layout=interleaved";
    // The appsrc is named app so that the test can find it and push buffers; the identity behind
    // it carries the name src that source_into links from.
    gst::Pipeline pipeline = source_into(fmt::format("appsrc name=app format=time is-live={} caps=\"{}\" ! identity name=src",
                                                     c.live ? "true" : "false", caps)
                                             .c_str(),
                                         bin->get());
    // The pipeline runs on the monotonic clock, the steady clock's.
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline.get()), clock);
    // The pipeline holds its own reference to the clock, so the pointer can still be read below
    // after this one is dropped.
    gst_object_unref(clock);
    ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    gst::Element source = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "app"));
    // Stamps count in running time, which is clock time minus base time. A live source is already
    // running, so its first stamp is the present running time plus 1 s. A file source prerolls
    // before the pipeline plays, so its running time starts from 0 and its first stamp is 1 s.
    const GstClockTime start = ahead + (c.live ? gst_clock_get_time(clock) - gst_element_get_base_time(pipeline.get()) : 0);
    // A picture is 8 × 8 pixels of 4 bytes, so 256 bytes. A sound block is 480 frames of two
    // 16-bit samples, so 1920 bytes, which last 10 ms at 48 000 Hz like the duration set below.
    const std::size_t bytes = c.video ? 8 * 8 * 4 : 480 * 4;
    for (GstClockTime i = 0; i < 4; ++i) {
      GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
      // Newly allocated buffer memory is not cleared, so it is given defined contents here.
      gst_buffer_memset(buffer, 0, 0, bytes);
      GST_BUFFER_PTS(buffer) = start + i * 10 * GST_MSECOND;
      GST_BUFFER_DURATION(buffer) = 10 * GST_MSECOND;
      // Pushing hands the buffer over to the appsrc, so it is not unreferenced here.
      ASSERT_EQ(gst_app_src_push_buffer(GST_APP_SRC(source.get()), buffer), GST_FLOW_OK);
    }
    ASSERT_TRUE(wait_until([&] {
      std::lock_guard lock(mutex);
      return arrivals.size() >= 3;
    }));
    // Declared last in the round, so it is released before the pipeline is destroyed and a
    // callback waiting for the mutex can finish.
    std::lock_guard lock(mutex);
    // An arrival before its stamp means the data was handed over at once, as live data must be;
    // one at or after it means the sink waited, as it must for a file.
    for (const auto& [arrival, stamp] : arrivals) EXPECT_EQ(arrival.time_since_epoch() < stamp, c.live);
  }
}

}  // namespace
}  // namespace zelvan::media
