// The bus-watch thread of an input's pipeline: end of stream (loop, pause at the end or
// reconnect), errors (shown, and retried for network streams) and the return to PLAYING.
#include <chrono>
#include <gst/pbutils/missing-plugins.h>
#include <optional>
#include <thread>

#include "input/error_text.hpp"
#include "input/pipeline.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;

constexpr auto poll_interval = 200ms;
constexpr auto restart_after_end = 1s;
constexpr auto restart_after_error = 3s;

}  // namespace

class BusWatch {
 public:
  BusWatch(const std::shared_ptr<InputRuntime>& input, GstElement* pipeline)
      : input_(input),
        stop_(input->stop_flag()),
        pipeline_(pipeline),
        bus_(gst::Bus::adopt(gst_element_get_bus(pipeline))) {}

  void run() {
    while (!stop_->load()) {
      gst::Message message = gst::Message::adopt(gst_bus_timed_pop(
          bus_.get(), std::chrono::duration_cast<std::chrono::nanoseconds>(poll_interval).count()));
      if (!message) continue;
      auto input = input_.lock();
      if (!input) return;
      switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_EOS:
          if (!on_end_of_stream(std::move(input))) return;
          break;
        case GST_MESSAGE_ERROR:
          // The first error says what went wrong; those after it are its echoes ("Internal data
          // stream error." from every element it stopped).
          if (!input->error()) input->set_error(input_error_text(message.get(), source(), missing_));
          if (input->reconnect && !restart_after(std::move(input), restart_after_error, /*keep_input=*/false))
            return;
          break;
        case GST_MESSAGE_STATE_CHANGED:
          on_state_changed(*input, message.get());
          break;
        case GST_MESSAGE_ELEMENT:
          if (gst_is_missing_plugin_message(message.get()))
            missing_ = gst::take_string(gst_missing_plugin_message_get_description(message.get()));
          break;
        case GST_MESSAGE_ASYNC_DONE:
          on_prerolled(*input);
          break;
        default:
          break;
      }
    }
  }

 private:
  // Whether the watch goes on.
  bool on_end_of_stream(std::shared_ptr<InputRuntime> input) {
    if (input->reconnect) return restart_after(std::move(input), restart_after_end, /*keep_input=*/true);
    if (input->looping) {
      // A loop that brought nothing since the last one would spin for ever: the file was
      // emptied or cut short while it played.
      const std::uint64_t delivered = input->delivered.load();
      if (delivered_at_loop_ == delivered) {
        const std::string why = "nothing left to play (the file is empty or was cut short)";
        input->set_error(source().empty() ? why : source() + ": " + why);
        change(*input, [](GstElement* pipeline) { gst_element_set_state(pipeline, GST_STATE_PAUSED); });
        return true;
      }
      delivered_at_loop_ = delivered;
      change(*input, [](GstElement* pipeline) {
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
      });
      return true;
    }
    change(*input, [&](GstElement* pipeline) {
      gst_element_set_state(pipeline, GST_STATE_PAUSED);
      input->rewind = true;
      input->ended = true;
    });
    return true;
  }

  void on_state_changed(InputRuntime& input, GstMessage* message) {
    GstState new_state = GST_STATE_VOID_PENDING;
    gst_message_parse_state_changed(message, nullptr, &new_state, nullptr);
    gst::Element pipeline = pipeline_.lock();
    if (new_state == GST_STATE_PLAYING && pipeline && GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline.get()))
      input.set_error(std::nullopt);
  }

  // A media file without pictures (sound only) shows a transparent picture once it is ready,
  // instead of waiting for one for ever.
  void on_prerolled(InputRuntime& input) {
    gst::Element pipeline = pipeline_.lock();
    if (!pipeline || !g_object_class_find_property(G_OBJECT_GET_CLASS(pipeline.get()), "n-video")) return;
    gint videos = 0;
    g_object_get(pipeline.get(), "n-video", &videos, nullptr);
    if (videos > 0 || input.frame()) return;
    if (auto blank = picture::Frame::solid(input.width, input.height, 0)) input.set_frame(std::move(blank).value());
  }

  // The file or address a playbin plays, for error texts; asked when first needed, once playbin
  // has taken it up.
  const std::string& source() {
    if (source_.empty())
      if (const gst::Element pipeline = pipeline_.lock()) source_ = source_of(pipeline.get());
    return source_;
  }

  static std::string source_of(GstElement* pipeline) {
    for (const char* property : {"current-uri", "uri"}) {
      if (!g_object_class_find_property(G_OBJECT_GET_CLASS(pipeline), property)) continue;
      gchar* uri = nullptr;
      g_object_get(pipeline, property, &uri, nullptr);
      if (uri) return shown_source(gst::take_string(uri));
    }
    return {};
  }

  // Sets the pipeline to NULL, waits, and sets it PLAYING again. Without `keep_input` the input
  // is let go during the wait, so it may be dropped meanwhile. Whether the watch goes on.
  bool restart_after(std::shared_ptr<InputRuntime> input, std::chrono::milliseconds wait, bool keep_input) {
    if (!pipeline_.lock()) return true;
    if (!change(*input, [](GstElement* pipeline) { gst_element_set_state(pipeline, GST_STATE_NULL); }))
      return false;
    if (!keep_input) input.reset();
    std::this_thread::sleep_for(wait);
    if (stop_->load()) return false;
    if (!input) input = input_.lock();
    if (!input) return false;
    return change(*input, [](GstElement* pipeline) { gst_element_set_state(pipeline, GST_STATE_PLAYING); });
  }

  // Applies `f` to the pipeline under the input's pipeline lock, unless the input has been
  // stopped (then a stopped input's pipeline is never started again). Whether the input runs.
  template <typename F>
  bool change(InputRuntime& input, F&& f) {
    gst::Element pipeline = pipeline_.lock();
    return input.unless_stopped([&] {
      if (pipeline) f(pipeline.get());
    });
  }

  std::weak_ptr<InputRuntime> input_;
  std::shared_ptr<const std::atomic<bool>> stop_;
  gst::WeakElement pipeline_;
  gst::Bus bus_;
  std::string source_;  // see source()
  std::string missing_;  // the decoder the pipeline reported missing
  std::optional<std::uint64_t> delivered_at_loop_;
};

void watch_pipeline(const std::shared_ptr<InputRuntime>& input, GstElement* pipeline) {
  std::thread([watch = std::make_shared<BusWatch>(input, pipeline)] { watch->run(); }).detach();
}

}  // namespace zelvan::media
