/*
 * Builds one GStreamer pipeline from a source-specific head and a common decoding tail, and
 * gathers what leaves its two appsinks into a Capture. The listening, calling and file entry
 * points differ only in that head. Pictures and sound arrive through callbacks on GStreamer's
 * streaming threads, which append to the shared Sinks under its mutex, and capture() copies the
 * result out under the same lock.
 */
#include "live_timing/reader.hpp"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <cmath>
#include <fmt/format.h>

#include "zelvan/media/output.hpp"

namespace zelvan::studio::live_timing {
namespace {

constexpr std::int64_t rate = 48000;
// The sender's beep peaks at 0.5. Before encoding, its samples run 0, 0.065, 0.129, so the third
// one, about 42 µs in, is the first to count as loud.
constexpr float beep_threshold = 0.1f;
// Longer than the dips of a 1 kHz wave through zero, shorter than the 950 ms between two beeps.
constexpr std::int64_t silence_before_beep_ns = 200'000'000;

// The running time of a sample's buffer, where both of a reader's streams meet.
std::int64_t running_pts(GstSample* sample) {
  const GstBuffer* buffer = gst_sample_get_buffer(sample);
  const GstSegment* segment = gst_sample_get_segment(sample);
  return std::int64_t(gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer)));
}

}  // namespace

std::optional<Reading> read_sample(GstSample* sample) {
  GstVideoInfo info;
  GstVideoFrame frame;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
      !gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ))
    return std::nullopt;
  const auto* luma = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  // Rows may be padded, so a pixel is found by the stride and not by the width.
  const std::size_t stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  const Reading code = read_code(GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                                 [&](std::uint32_t x, std::uint32_t y) { return int(luma[y * stride + x]); });
  // Only after read_code has returned, as its lambda reads the mapped memory.
  gst_video_frame_unmap(&frame);
  return code;
}

struct Reader::Sinks {
  mutable std::mutex mutex;
  Capture capture;                                  // guarded by mutex
  // Halved so that subtracting it from a timestamp cannot overflow. The first loud sample is then
  // taken as a beep's start.
  std::int64_t last_loud_ns = INT64_MIN / 2;        // audio thread only

  static GstFlowReturn picture(GstAppSink* sink, gpointer self) {
    auto& s = *static_cast<Sinks*>(self);
    // Taken before the sample is pulled and its code read, so that this work is not counted in the
    // arrival.
    const std::int64_t arrival = now_ns();
    const auto sample = media::gst::Sample::adopt(gst_app_sink_pull_sample(sink));
    if (!sample) return GST_FLOW_EOS;
    const auto code = read_sample(sample.get());
    if (!code) return GST_FLOW_OK;
    // Locked only for the append, so capture() does not wait while a picture is being read.
    std::lock_guard lock(s.mutex);
    s.capture.frames.push_back({arrival, running_pts(sample.get()), *code});
    return GST_FLOW_OK;
  }

  static GstFlowReturn sound(GstAppSink* sink, gpointer self) {
    auto& s = *static_cast<Sinks*>(self);
    const auto sample = media::gst::Sample::adopt(gst_app_sink_pull_sample(sink));
    if (!sample) return GST_FLOW_EOS;
    const std::int64_t start = running_pts(sample.get());
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_FLOW_OK;
    const auto* samples = reinterpret_cast<const float*>(map.data);
    const std::size_t frames = map.size / (2 * sizeof(float));
    for (std::size_t i = 0; i < frames; ++i) {
      // A sample is quiet only when both channels are below the threshold.
      if (std::fabs(samples[2 * i]) < beep_threshold && std::fabs(samples[2 * i + 1]) < beep_threshold) continue;
      const std::int64_t at = start + std::int64_t(i) * 1'000'000'000 / rate;
      if (at - s.last_loud_ns > silence_before_beep_ns) {
        std::lock_guard lock(s.mutex);
        s.capture.beeps.push_back(at);
      }
      // Moved on by each loud sample, so the silence is measured from the end of the last beep.
      // One lasting from 1.00 to 1.05 s is noted once, and the next at 2.00 s follows 950 ms of
      // quiet.
      s.last_loud_ns = at;
    }
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
  }
};

// `head` must end in a demuxer named `d`, which both branches of the tail link to.
Result<std::unique_ptr<Reader>> Reader::start(const std::string& head) {
  const std::string description = head +
      " d. ! h264parse ! queue ! avdec_h264 ! videoconvert ! video/x-raw,format=I420 ! appsink name=video sync=false "
      "d. ! aacparse ! queue ! avdec_aac ! audioconvert ! audioresample ! "
      "audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved ! appsink name=audio sync=false";
  auto parsed = media::gst::parse_pipeline(description);
  if (!parsed) return std::move(parsed).error();
  std::unique_ptr<Reader> reader(new Reader);
  reader->pipeline_ = media::gst::Pipeline(std::move(*parsed));
  // Made before the callbacks are set and the pipeline plays, since they are handed this pointer.
  reader->sinks_ = std::make_unique<Sinks>();
  GstBin* bin = GST_BIN(reader->pipeline_.get());
  for (const auto& [name, callback] : {std::pair{"video", &Sinks::picture}, std::pair{"audio", &Sinks::sound}}) {
    const auto sink = media::gst::Element::adopt(gst_bin_get_by_name(bin, name));
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = callback;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, reader->sinks_.get(), nullptr);
  }
  if (gst_element_set_state(reader->pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    return Error("reader: " + media::gst::bus_error_text(reader->pipeline_.bus().get()));
  return reader;
}

Result<std::unique_ptr<Reader>> Reader::listen(std::uint16_t port) {
  return start(fmt::format("srtsrc uri=\"srt://127.0.0.1:{}?mode=listener\" ! tsdemux name=d", port));
}

Result<std::unique_ptr<Reader>> Reader::call(std::uint16_t port) {
  return start(fmt::format("srtsrc uri=\"srt://127.0.0.1:{}\" ! tsdemux name=d", port));
}

Result<Capture> Reader::read_file(const std::filesystem::path& path, std::chrono::seconds timeout) {
  auto reader = start(fmt::format("filesrc location=\"{}\" ! qtdemux name=d", media::output::quote(path.string())));
  if (!reader) return std::move(reader).error();
  const auto bus = (*reader)->pipeline_.bus();
  // A timeout gives no message and is not an error: what was read until then is returned.
  const auto message = media::gst::Message::adopt(gst_bus_timed_pop_filtered(
      bus.get(), GstClockTime(std::chrono::nanoseconds(timeout).count()),
      GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
  if (message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR)
    return Error(fmt::format("{}: {}", path.string(), media::gst::bus_error(message.get()).text));
  return (*reader)->capture();
}

// sinks_ is declared after pipeline_ and so destroyed before it. Stopping here first keeps the
// callbacks from using a freed Sinks.
Reader::~Reader() { pipeline_.stop(); }

Capture Reader::capture() const {
  std::lock_guard lock(sinks_->mutex);
  return sinks_->capture;
}

}  // namespace zelvan::studio::live_timing
