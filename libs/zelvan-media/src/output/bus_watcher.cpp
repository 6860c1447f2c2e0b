#include "output/bus_watcher.hpp"

#include <chrono>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "output/mp4_index.hpp"
#include "output/sink_health.hpp"
#include "output/targets.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media::output {

namespace {

constexpr auto bus_poll = std::chrono::milliseconds(250);
// A server that still holds the previous publish of a key is asked again for this long: past the
// 5 s within which a stopped output is forced down.
constexpr auto publish_retry_for = std::chrono::seconds(10);
constexpr auto publish_retry_pause = std::chrono::seconds(1);
constexpr auto stamp_interval = std::chrono::seconds(1);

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
        recorded_(recorded_file(target_)),
        log_(std::move(log)),
        started_(std::chrono::steady_clock::now()) {
    if (recorded_ && recorded_->container == Container::Mp4) length_stamp_.emplace(recorded_->path);
    if (with_descriptor(target_, [](auto descriptor, const auto&) { return descriptor.network; })) {
      if (auto srt = find_by_factory(pipeline, "srtsink")) srt_sink_.emplace(srt.get());
      if (auto rtmp = find_by_factory(pipeline, "rtmp2sink")) rtmp_sink_.emplace(rtmp.get());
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
    const std::string text = mask_secrets(gst::bus_error(message).with_debug(), target_);
    if (already_publishing(text) && std::chrono::steady_clock::now() - started_ < publish_retry_for) {
      // The server still holds the previous publish of this key (a quick Stop, Go live).
      log_->info(fmt::format("output: the server still holds the stream, publishing again: {}", text));
      return republish();
    }
    log_->error(fmt::format("output error: {}", text));
    // A connection that had carried the stream was lost; only a refusal at connect or publish
    // says something about the key.
    const gst::Element rtmp = rtmp_sink_ ? rtmp_sink_->lock() : gst::Element();
    status_->fail(rtmp && rtmp_published(rtmp.get()) ? FriendlyError{"output.err.connection_lost", {}}
                                                             : friendly_error(text));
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
    if (!recorded_ || recorded_->container != Container::Mp4) return;
    if (auto moved = move_index_first(recorded_->path); !moved)
      log_->warn(fmt::format("recording {}: its index stays at the end: {}", recorded_->path.string(),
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
    if (recorded_ && status_->get().kind == OutputStatus::Live && file_gone(recorded_->path)) {
      const std::string text = fmt::format("the recording file {} was deleted while it was being written",
                                           recorded_->path.string());
      log_->error(fmt::format("output error: {}", text));
      status_->fail(friendly_error(text));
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
  std::optional<RecordedFile> recorded_;
  std::shared_ptr<spdlog::logger> log_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point next_check_;
  std::optional<LengthStamp> length_stamp_;
  std::chrono::steady_clock::time_point next_stamp_;
  std::optional<gst::WeakElement> srt_sink_;
  std::optional<gst::WeakElement> rtmp_sink_;
  SrtReception srt_reception_;
  bool srt_connected_ = false;  // the stream has been received at least once
};

}  // namespace

void watch_bus(gst::Bus bus, std::shared_ptr<StatusCell> status, std::shared_ptr<std::atomic<bool>> closed,
               GstElement* pipeline, OutputTarget target, std::shared_ptr<spdlog::logger> log) {
  std::thread([watcher = std::make_shared<BusWatcher>(std::move(bus), std::move(status), std::move(closed), pipeline,
                                                      std::move(target), std::move(log))] { watcher->run(); })
      .detach();
}

}  // namespace zelvan::media::output
