// Running outputs: start, the bus watcher, pushing a tick, and the stop sequence.
#include <algorithm>
#include <fmt/format.h>
#include <gst/app/gstappsrc.h>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "output/mp4_index.hpp"
#include "output/sink_health.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media {

namespace output {

// The status shared by an output, its bus watcher and its stop watcher.
class StatusCell {
 public:
  OutputStatus get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  bool active() const {
    std::lock_guard lock(mutex_);
    return value_.active();
  }
  void fail(FriendlyError why) {
    std::lock_guard lock(mutex_);
    value_ = OutputStatus::failed(std::move(why));
  }
  // Whether a live stream is received; true when that changed.
  bool set_received(bool received) {
    std::lock_guard lock(mutex_);
    if (value_.kind != OutputStatus::Live || value_.received == received) return false;
    value_.received = received;
    return true;
  }
  // Starting becomes Live; every other state stays.
  void reached_playing() {
    std::lock_guard lock(mutex_);
    if (value_.kind == OutputStatus::Starting) value_ = OutputStatus::Live;
  }
  // Stopped, except that a failure stays a failure: a recording that fails while it is being
  // finished is a failed recording.
  void finished() {
    std::lock_guard lock(mutex_);
    if (value_.kind != OutputStatus::Failed) value_ = OutputStatus::Stopped;
  }
  // Moves an active output to Stopping; false when it was not active.
  bool begin_stopping() {
    std::lock_guard lock(mutex_);
    if (!value_.active()) return false;
    value_ = OutputStatus::Stopping;
    return true;
  }
  // Whether the pipeline has come to rest (Stopped or Failed).
  bool ended() const {
    std::lock_guard lock(mutex_);
    return value_.kind == OutputStatus::Stopped || value_.kind == OutputStatus::Failed;
  }
  // After a forced stop: a state still Stopping becomes `forced`.
  void forced(OutputStatus forced) {
    std::lock_guard lock(mutex_);
    if (value_.kind == OutputStatus::Stopping) value_ = std::move(forced);
  }

 private:
  mutable std::mutex mutex_;
  OutputStatus value_;  // guarded by mutex_
};

}  // namespace output

namespace {

using output::StatusCell;

constexpr std::uint64_t ns_per_second = 1'000'000'000;
constexpr std::uint64_t sound_rate = 48000;
constexpr auto bus_poll = std::chrono::milliseconds(250);
constexpr int stop_checks = 50;
constexpr auto stop_check_interval = std::chrono::milliseconds(100);
// A server that still holds the previous publish of a key is asked again for this long.
constexpr auto publish_retry_for = std::chrono::seconds(6);
constexpr auto publish_retry_pause = std::chrono::seconds(1);
constexpr auto stamp_interval = std::chrono::seconds(1);

// Said when a recording had to be cut off before its muxer could finish the file.
constexpr std::string_view record_cut_off =
    "the recording did not finish within 5 s and was cut off; its last seconds may be missing";

std::shared_ptr<spdlog::logger> output_log() { return logger("zelvan_media::output"); }

// Lends the bytes of a shared frame to a GStreamer memory block; freed with the block.
struct FrameBytes {
  SharedFrame frame;
  static void release(gpointer p) { delete static_cast<FrameBytes*>(p); }
};

void set_null(const gst::Element& pipeline) {
  if (pipeline) gst_element_set_state(pipeline.get(), GST_STATE_NULL);
}

// Follows the pipeline's bus until end of stream, an error, or the output's end; between
// messages it looks at the sinks: whether a stream is received, whether a recording's file is
// still there.
class BusWatcher {
 public:
  BusWatcher(gst::Bus bus, std::shared_ptr<StatusCell> status, std::shared_ptr<std::atomic<bool>> closed,
             GstElement* pipeline, OutputTarget target, std::shared_ptr<spdlog::logger> log)
      : bus_(std::move(bus)),
        status_(std::move(status)),
        closed_(std::move(closed)),
        pipeline_(pipeline),
        pipeline_id_(pipeline),
        target_(std::move(target)),
        log_(std::move(log)),
        started_(std::chrono::steady_clock::now()) {
    if (const auto* record = std::get_if<OutputTarget::Record>(&target_.value);
        record && record->container == Container::Mp4)
      length_stamp_.emplace(record->path);
    if (std::holds_alternative<OutputTarget::Stream>(target_.value)) {
      if (auto srt = output::find_by_factory(pipeline, "srtsink")) srt_sink_.emplace(srt.get());
      if (auto rtmp = output::find_by_factory(pipeline, "rtmp2sink")) rtmp_sink_.emplace(rtmp.get());
    }
  }

  void run() {
    const auto mask =
        GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_STATE_CHANGED);
    for (;;) {
      const gst::Message m = gst::Message::adopt(gst_bus_timed_pop_filtered(
          bus_.get(), std::chrono::duration_cast<std::chrono::nanoseconds>(bus_poll).count(), mask));
      if (!check_sinks()) return;
      if (!m) {
        if (closed_->load() && !pipeline_.lock()) return;
        continue;
      }
      switch (GST_MESSAGE_TYPE(m.get())) {
        case GST_MESSAGE_EOS:
          set_null(pipeline_.lock());
          finish_file();
          status_->finished();
          return;
        case GST_MESSAGE_ERROR:
          if (!on_error(m.get())) return;
          break;
        case GST_MESSAGE_STATE_CHANGED: {
          if (GST_MESSAGE_SRC(m.get()) != GST_OBJECT_CAST(pipeline_id_)) break;
          GstState now = GST_STATE_VOID_PENDING;
          gst_message_parse_state_changed(m.get(), nullptr, &now, nullptr);
          if (now == GST_STATE_PLAYING) status_->reached_playing();
          break;
        }
        default:
          break;
      }
    }
  }

 private:
  // Whether the watch goes on.
  bool on_error(GstMessage* message) {
    const std::string text = output::mask_secrets(gst::bus_error(message).with_debug(), target_);
    if (already_publishing(text) && std::chrono::steady_clock::now() - started_ < publish_retry_for) {
      // The server still holds the previous publish of this key (a quick Stop, Go live).
      log_->info(fmt::format("output: the server still holds the stream, publishing again: {}", text));
      return republish();
    }
    log_->error(fmt::format("output error: {}", text));
    // A connection that had carried the stream was lost; only a refusal at connect or publish
    // says something about the key.
    const gst::Element rtmp = rtmp_sink_ ? rtmp_sink_->lock() : gst::Element();
    status_->fail(rtmp && output::rtmp_published(rtmp.get()) ? output::FriendlyError{"output.err.connection_lost", {}}
                                                             : output::friendly_error(text));
    set_null(pipeline_.lock());
    return false;
  }

  // Takes the pipeline down and up again after a pause, on the same running time, so that the
  // pictures' time stamps still fit it. Whether the watch goes on.
  bool republish() {
    const gst::Element pipeline = pipeline_.lock();
    if (!pipeline) return true;
    const GstClockTime base = gst_element_get_base_time(pipeline.get());
    set_null(pipeline);
    for (auto waited = std::chrono::milliseconds(0); waited < publish_retry_pause; waited += bus_poll) {
      if (closed_->load()) {
        status_->finished();
        return false;
      }
      std::this_thread::sleep_for(bus_poll);
    }
    gst_element_set_start_time(pipeline.get(), GST_CLOCK_TIME_NONE);
    gst_element_set_base_time(pipeline.get(), base);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    return true;
  }

  // A finished MP4 gets its index before its media; should that fail, the file still plays.
  void finish_file() {
    const auto* record = std::get_if<OutputTarget::Record>(&target_.value);
    if (!record || record->container != Container::Mp4) return;
    if (auto moved = output::move_index_first(record->path); !moved)
      log_->warn(fmt::format("recording {}: its index stays at the end: {}", record->path.string(),
                             moved.error().to_string()));
  }

  // Whether the watch goes on.
  bool check_sinks() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_check_) return true;
    next_check_ = now + bus_poll;
    if (srt_sink_) {
      if (const gst::Element sink = srt_sink_->lock()) {
        const bool received = srt_reception_.received(sink.get(), now);
        // Until its first connection the stream is starting, not lost (no listener at all
        // fails the sink within seconds).
        srt_connected_ = srt_connected_ || received;
        if (srt_connected_ && status_->set_received(received))
          log_->warn(received ? std::string("output: the stream is received again")
                              : std::string("output: nobody receives the stream; reconnecting"));
      }
    }
    stamp_length(now);
    if (const auto* record = std::get_if<OutputTarget::Record>(&target_.value);
        record && status_->get().kind == OutputStatus::Live && output::file_gone(record->path)) {
      const std::string text = fmt::format("the recording file {} was deleted while it was being written",
                                           record->path.string());
      log_->error(fmt::format("output error: {}", text));
      status_->fail(output::friendly_error(text));
      set_null(pipeline_.lock());
      return false;
    }
    return true;
  }

  // A fragmented recording's header says how long it is so far, for players that read a
  // recording cut off by a crash only as far as that.
  void stamp_length(std::chrono::steady_clock::time_point now) {
    if (!length_stamp_ || now < next_stamp_ || status_->get().kind != OutputStatus::Live) return;
    next_stamp_ = now + stamp_interval;
    const gst::Element pipeline = pipeline_.lock();
    gint64 position = 0;
    if (pipeline && gst_element_query_position(pipeline.get(), GST_FORMAT_TIME, &position) && position > 0)
      (void)length_stamp_->update(std::chrono::nanoseconds(position));
  }

  static bool already_publishing(std::string_view text) {
    const std::string lower = gst::take_string(g_ascii_strdown(text.data(), static_cast<gssize>(text.size())));
    return lower.find("already publishing") != std::string::npos;
  }

  gst::Bus bus_;
  std::shared_ptr<StatusCell> status_;
  std::shared_ptr<std::atomic<bool>> closed_;
  gst::WeakElement pipeline_;
  const GstElement* pipeline_id_;  // compared only, never dereferenced
  OutputTarget target_;
  std::shared_ptr<spdlog::logger> log_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point next_check_;
  std::optional<output::LengthStamp> length_stamp_;
  std::chrono::steady_clock::time_point next_stamp_;
  std::optional<gst::WeakElement> srt_sink_;
  std::optional<gst::WeakElement> rtmp_sink_;
  output::SrtReception srt_reception_;
  bool srt_connected_ = false;  // the stream has been received at least once
};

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

// One second of frames for the pictures, two seconds for the sound; old data leaks out first
// so a stalled sink never stalls the mixer.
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

  const std::uint64_t second_of_frames =
      std::uint64_t{config.width} * config.height * 4 * config.fps;
  // At most 4 GiB: beyond that (8K at 60 fps) a 32-bit count would wrap to a tiny bound.
  bound_source(vsrc.get(), std::min<std::uint64_t>(second_of_frames, std::numeric_limits<std::uint32_t>::max()));
  bound_source(asrc.get(), 768000);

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

  std::thread([watcher = std::make_shared<BusWatcher>(std::move(bus), status, closed, pipeline.get(), target, log)] {
    watcher->run();
  }).detach();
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

void Output::push(const SharedFrame& frame, std::span<const float> sound) {
  if (!status_ || !status_->active()) return;

  const std::uint64_t frame_ns = ns_per_second / fps_;
  if (frame) {
    const gsize size = frame->data.size();
    GstBuffer* picture = gst_buffer_new_wrapped_full(
        GST_MEMORY_FLAG_READONLY, const_cast<std::uint8_t*>(frame->data.data()), size, 0, size,
        new FrameBytes{frame}, &FrameBytes::release);
    GST_BUFFER_PTS(picture) = frames_ * frame_ns;
    GST_BUFFER_DURATION(picture) = frame_ns;
    GST_BUFFER_DTS(picture) = GST_CLOCK_TIME_NONE;
    ++frames_;
    gst_app_src_push_buffer(GST_APP_SRC(vsrc_.get()), picture);
  }

  const gsize bytes = sound.size_bytes();
  GstBuffer* tick = gst_buffer_new_allocate(nullptr, bytes, nullptr);
  if (bytes != 0) gst_buffer_fill(tick, 0, sound.data(), bytes);
  const std::uint64_t sample_frames = sound.size() / 2;
  GST_BUFFER_PTS(tick) = gst_util_uint64_scale(samples_, ns_per_second, sound_rate);
  GST_BUFFER_DURATION(tick) = gst_util_uint64_scale(sample_frames, ns_per_second, sound_rate);
  samples_ += sample_frames;
  gst_app_src_push_buffer(GST_APP_SRC(asrc_.get()), tick);
}

void Output::stop() const {
  if (!status_) return;
  if (status_->begin_stopping()) {
    gst_app_src_end_of_stream(GST_APP_SRC(vsrc_.get()));
    gst_app_src_end_of_stream(GST_APP_SRC(asrc_.get()));
    const bool recording = std::holds_alternative<OutputTarget::Record>(target_.value);
    std::thread(watch_stop, pipeline_, status_, recording, output_log()).detach();
  }
  closed_->store(true);
}

OutputStatus Output::status() const { return status_ ? status_->get() : OutputStatus(OutputStatus::Stopped); }

}  // namespace zelvan::media
