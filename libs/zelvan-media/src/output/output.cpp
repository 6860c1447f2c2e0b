// Running outputs: start, pushing a tick, and the stop sequence (the bus watcher: bus_watcher.cpp).
#include <algorithm>
#include <fmt/format.h>
#include <gst/app/gstappsrc.h>
#include <limits>
#include <string_view>
#include <thread>

#include "output/bus_watcher.hpp"
#include "output/key_frames.hpp"
#include "output/status_cell.hpp"
#include "output/targets.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media {

namespace {

using output::StatusCell;

constexpr std::uint64_t ns_per_second = 1'000'000'000;
constexpr std::uint64_t sound_rate = 48000;
constexpr int stop_checks = 50;
constexpr auto stop_check_interval = std::chrono::milliseconds(100);

// Said when a recording had to be cut off before its muxer could finish the file.
constexpr std::string_view record_cut_off =
    "the recording did not finish within 5 s and was cut off; its last seconds may be missing";

std::shared_ptr<spdlog::logger> output_log() { return logger("zelvan_media::output"); }

// Lends the bytes of a shared frame to a GStreamer memory block; freed with the block.
struct FrameBytes {
  picture::SharedFrame frame;
  static void release(gpointer p) { delete static_cast<FrameBytes*>(p); }
};

void set_null(const gst::Element& pipeline) {
  if (pipeline) gst_element_set_state(pipeline.get(), GST_STATE_NULL);
}

// Gives the end of stream about 5 s to come through, then forces the pipeline down.
void watch_stop(gst::Element pipeline, std::shared_ptr<StatusCell> status, bool recording,
                std::shared_ptr<spdlog::logger> log) {
  for (int i = 0; i < stop_checks; ++i) {
    if (status->ended()) return;
    std::this_thread::sleep_for(stop_check_interval);
  }
  set_null(pipeline);
  if (recording) {
    // Without its end of stream the muxer could not write the last of its index.
    log->warn(fmt::format("output forced down: {}", record_cut_off));
    status->forced(OutputStatus::failed(output::friendly_error(record_cut_off)));
  } else {
    status->forced(OutputStatus::Stopped);
  }
}

// The pictures waiting for the encoder, and two seconds of sound; old data leaks out first, so
// an encoder that falls behind drops pictures instead of adding their wait to the output's delay,
// and a stalled sink never stalls the mixer.
void bound_source(GstElement* src, std::uint64_t max_bytes) {
  g_object_set(src, "max-bytes", static_cast<guint64>(max_bytes), nullptr);
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(src), "leaky-type"))
    gst_util_set_object_arg(G_OBJECT(src), "leaky-type", "downstream");
}

}  // namespace

Output::Output(OutputTarget target, gst::Element pipeline, gst::Element vsrc, gst::Element asrc,
               std::shared_ptr<output::StatusCell> status, std::shared_ptr<std::atomic<bool>> closed,
               std::uint32_t fps)
    : target_(std::move(target)),
      started_(std::chrono::steady_clock::now()),
      status_(std::move(status)),
      pipeline_(std::move(pipeline)),
      vsrc_(std::move(vsrc)),
      asrc_(std::move(asrc)),
      closed_(std::move(closed)),
      fps_(fps) {}

Result<Output> Output::start_with(OutputTarget target, const OutputConfig& config) {
  auto log = output_log();
  auto description = output::pipeline_description(target, config);
  if (!description) return std::move(description).error();
  auto shown = output::shown_description(target, config);
  if (!shown) return std::move(shown).error();
  log->info(fmt::format("output pipeline: {}", *shown));

  auto parsed = gst::parse_pipeline(*description);
  if (!parsed) return Error(output::mask_secrets(parsed.error().message(), target)).context("output pipeline");
  gst::Element pipeline = std::move(parsed).value();
  if (!GST_IS_PIPELINE(pipeline.get())) return Error("not a pipeline");
  gst::Element vsrc = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "vsrc"));
  gst::Element asrc = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "asrc"));

  const std::uint64_t waiting_frames = std::uint64_t{config.width} * config.height * 4 * output::frames_waiting;
  // At most 4 GiB: beyond that a 32-bit count would wrap to a tiny bound.
  bound_source(vsrc.get(), std::min<std::uint64_t>(waiting_frames, std::numeric_limits<std::uint32_t>::max()));
  bound_source(asrc.get(), 768000);

  // HLS segments begin at key frames two seconds apart by the pictures' time.
  if (std::holds_alternative<OutputTarget::Hls>(target.value)) {
    const gst::Element encoder = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "venc"));
    if (encoder) output::ask_key_frames_every(encoder.get(), 2 * ns_per_second);
  }

  auto status = std::make_shared<StatusCell>();
  auto closed = std::make_shared<std::atomic<bool>>(false);
  gst::Bus bus = gst::Bus::adopt(gst_element_get_bus(pipeline.get()));

  if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // The call returns only a code; the reason (an unwritable file, a missing device) is on the bus.
    std::string reason = gst::bus_error_text(bus.get());
    set_null(pipeline);
    if (reason.empty()) reason = "the pipeline refused to play";
    return Error(output::mask_secrets(reason, target)).context("start output");
  }

  output::watch_bus(std::move(bus), status, closed, pipeline.get(), target, log);
  return Output(std::move(target), std::move(pipeline), std::move(vsrc), std::move(asrc), std::move(status),
                std::move(closed), config.fps);
}

Output& Output::operator=(Output&& o) noexcept {
  if (this != &o) {
    release();
    target_ = std::move(o.target_);
    started_ = o.started_;
    status_ = std::move(o.status_);
    pipeline_ = std::move(o.pipeline_);
    vsrc_ = std::move(o.vsrc_);
    asrc_ = std::move(o.asrc_);
    closed_ = std::move(o.closed_);
    first_ = o.first_;
    frames_ = o.frames_;
    samples_ = o.samples_;
    fps_ = o.fps_;
  }
  return *this;
}

Output::~Output() { release(); }

void Output::release() {
  if (!closed_) return;  // moved from
  // Dropping a playing pipeline would tear it down mid-stream; finish it like a stop instead.
  if (status_->active()) stop();
  closed_->store(true);
}

void Output::push(const picture::SharedFrame& frame, std::span<const float> sound, std::chrono::steady_clock::time_point at) {
  if (!status_ || !status_->active()) return;
  if (!first_) first_ = at;
  if (at < *first_) return;

  const std::uint64_t frame_ns = ns_per_second / fps_;
  const auto since_first = static_cast<std::uint64_t>(std::chrono::nanoseconds(at - *first_).count());
  if (frame) {
    const gsize size = frame->data.size();
    GstBuffer* picture = gst_buffer_new_wrapped_full(
        GST_MEMORY_FLAG_READONLY, const_cast<std::uint8_t*>(frame->data.data()), size, 0, size,
        new FrameBytes{frame}, &FrameBytes::release);
    GST_BUFFER_PTS(picture) = since_first;
    GST_BUFFER_DURATION(picture) = frame_ns;
    GST_BUFFER_DTS(picture) = GST_CLOCK_TIME_NONE;
    ++frames_;
    gst_app_src_push_buffer(GST_APP_SRC(vsrc_.get()), picture);
  }

  const gsize bytes = sound.size_bytes();
  const std::uint64_t sample_frames = sound.size() / 2;
  const std::uint64_t length = gst_util_uint64_scale(sample_frames, ns_per_second, sound_rate);
  // Where the clock puts this sound; the sample count keeps it seamless while the two agree.
  const std::uint64_t clock_start = since_first + frame_ns > length ? since_first + frame_ns - length : 0;
  const std::uint64_t counted_start = gst_util_uint64_scale(samples_, ns_per_second, sound_rate);
  const std::uint64_t apart = counted_start > clock_start ? counted_start - clock_start : clock_start - counted_start;
  if (apart > ns_per_second / 1000) samples_ = gst_util_uint64_scale_round(clock_start, sound_rate, ns_per_second);
  GstBuffer* tick = gst_buffer_new_allocate(nullptr, bytes, nullptr);
  if (bytes != 0) gst_buffer_fill(tick, 0, sound.data(), bytes);
  GST_BUFFER_PTS(tick) = gst_util_uint64_scale(samples_, ns_per_second, sound_rate);
  GST_BUFFER_DURATION(tick) = length;
  samples_ += sample_frames;
  gst_app_src_push_buffer(GST_APP_SRC(asrc_.get()), tick);
}

void Output::stop() const {
  if (!status_) return;
  if (status_->begin_stopping()) {
    gst_app_src_end_of_stream(GST_APP_SRC(vsrc_.get()));
    gst_app_src_end_of_stream(GST_APP_SRC(asrc_.get()));
    const bool recording = output::recorded_file(target_).has_value();
    std::thread(watch_stop, pipeline_, status_, recording, output_log()).detach();
  }
  closed_->store(true);
}

OutputStatus Output::status() const { return status_ ? status_->get() : OutputStatus(OutputStatus::Stopped); }

}  // namespace zelvan::media
