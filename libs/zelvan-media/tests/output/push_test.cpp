// What push hands to the pipeline: time stamps, durations, and the frame's own bytes.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "output_support.hpp"

using namespace zelvan;
using namespace zelvan::media;
using namespace zelvan::media::testing;
using namespace std::chrono_literals;

namespace {

struct Seen {
  GstClockTime pts;
  GstClockTime duration;
  const void* data;
  gsize size;
};

// Records every buffer leaving an application source.
class BufferLog {
 public:
  BufferLog(const Output& output, const char* source) {
    const gst::Element src = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(output.pipeline().get()), source));
    pad_ = gst::Pad::adopt(gst_element_get_static_pad(src.get(), "src"));
    probe_ = gst_pad_add_probe(pad_.get(), GST_PAD_PROBE_TYPE_BUFFER, &BufferLog::on_buffer, this, nullptr);
  }
  ~BufferLog() { gst_pad_remove_probe(pad_.get(), probe_); }
  std::vector<Seen> wait(std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (seen_.size() >= count || std::chrono::steady_clock::now() > end) return seen_;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
  // The buffer stamped `pts`, once it has left the source.
  std::optional<Seen> wait_for_pts(GstClockTime pts) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard lock(mutex_);
        for (const auto& s : seen_) {
          if (s.pts == pts) return s;
        }
      }
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

 private:
  static GstPadProbeReturn on_buffer(GstPad*, GstPadProbeInfo* info, gpointer self) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    Seen s{GST_BUFFER_PTS(buffer), GST_BUFFER_DURATION(buffer), nullptr, gst_buffer_get_size(buffer)};
    if (gst_buffer_n_memory(buffer) > 0) {
      GstMapInfo map;
      if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        s.data = map.data;
        gst_buffer_unmap(buffer, &map);
      }
    }
    auto* log = static_cast<BufferLog*>(self);
    std::lock_guard lock(log->mutex_);
    log->seen_.push_back(s);
    return GST_PAD_PROBE_OK;
  }

  gst::Pad pad_;
  gulong probe_ = 0;
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

class Push : public GstTempEnv {};

}  // namespace

TEST_F(Push, StampsPicturesFromTheClockAndLendsTheFrameBytes) {
  const auto t0 = std::chrono::steady_clock::now();
  struct Case {
    std::uint32_t fps;
    GstClockTime duration;
    std::size_t periods;  // from the first push to the one looked at
    std::size_t pushes;   // the pushes in between, ticks given up aside
    GstClockTime pts;
  };
  const Case cases[] = {
      {25, 40'000'000, 1, 1, 40'000'000},
      {30, 33'333'333, 2, 2, 66'666'666},
      {30, 33'333'333, 30, 30, 999'999'990},
      // Ticks given up by the mixer leave a gap in the pictures' times, not a shorter output.
      {30, 33'333'333, 12, 2, 399'999'996},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.periods);
    OutputConfig config = small_config(c.fps);
    config.width = 64;
    config.height = 48;
    auto output = Output::start_with(OutputTarget::Record{root() / "stamps.mkv", Container::Mkv}, config);
    ASSERT_TRUE(output) << output.error().to_string();
    const auto frame = std::make_shared<const picture::Frame>(picture::Frame::solid(64, 48, 0xFF808080).value());
    const auto period = std::chrono::nanoseconds(1'000'000'000 / c.fps);
    {
      BufferLog pictures(*output, "vsrc");
      // Pushed faster than real time, the source may drop its oldest pictures (it holds a few);
      // the newest always goes out.
      output->push(frame, {}, t0);
      for (std::size_t i = 1; i < c.pushes; ++i) output->push(frame, {}, t0 + i * period);
      output->push(frame, {}, t0 + c.periods * period);
      EXPECT_EQ(output->frames(), c.pushes + 1);
      const auto seen = pictures.wait_for_pts(c.pts);
      ASSERT_TRUE(seen.has_value());
      EXPECT_EQ(seen->duration, c.duration);
      // The very bytes of the shared frame, not a copy.
      EXPECT_EQ(seen->data, frame->data.data());
      EXPECT_EQ(seen->size, frame->data.size());
    }
    output->stop();
    EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));
    // Every buffer released its hold on the frame.
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (frame.use_count() > 1 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(frame.use_count(), 1);
  }
}

TEST_F(Push, StampsSoundBySampleFramesAndKeepsItOnTheClock) {
  const OutputConfig config = small_config();
  auto output = Output::start_with(OutputTarget::Record{root() / "sound.mkv", Container::Mkv}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  const auto frame = std::make_shared<const picture::Frame>(picture::Frame::solid(config.width, config.height, 0xFF000000).value());
  const std::vector<float> tick(1600 * 2, 0.1f);      // 1600 sample frames: 33 333 333 ns
  const std::vector<float> ticks(3 * 1600 * 2, 0.1f);  // three periods
  const auto t0 = std::chrono::steady_clock::now();
  const auto period = 33'333'333ns;
  {
    BufferLog sound(*output, "asrc");
    output->push(frame, tick, t0);
    output->push(frame, tick, t0 + period);
    // Two ticks given up: the next one brings their sound too, which goes on seamlessly.
    output->push(frame, ticks, t0 + 4 * period);
    EXPECT_EQ(output->samples(), 8000u);
    // A tick without sound goes out all the same, as a gap.
    output->push(frame, {}, t0 + 5 * period);
    // Ticks lost without their sound: the sound moves to the clock's time.
    output->push(frame, tick, t0 + 9 * period);
    const auto seen = sound.wait(5);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].pts, 33'333'333u);
    EXPECT_EQ(seen[1].duration, 33'333'333u);
    EXPECT_EQ(seen[1].size, tick.size() * sizeof(float));
    EXPECT_EQ(seen[2].pts, 66'666'666u);
    EXPECT_EQ(seen[2].duration, 100'000'000u);
    EXPECT_EQ(seen[3].pts, 200'000'000u);
    EXPECT_EQ(seen[3].duration, 0u);
    EXPECT_EQ(seen[3].size, 0u);
    EXPECT_EQ(seen[4].pts, 300'000'000u);
    EXPECT_EQ(output->samples(), 16000u);
  }
  output->stop();
  // Nothing is taken after the stop.
  output->push(frame, tick, t0 + 10 * period);
  EXPECT_EQ(output->frames(), 5u);
  EXPECT_EQ(output->samples(), 16000u);
  EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));
  // Stopping again changes nothing.
  output->stop();
  EXPECT_EQ(output->status(), OutputStatus(OutputStatus::Stopped));
}
