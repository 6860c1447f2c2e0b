// The bus-watch thread of an input's pipeline: end of stream (loop, pause at the end or
// reconnect), errors (shown, and retried for network streams) and the return to PLAYING.
#include <chrono>
#include <thread>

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
          input->set_error(gst::bus_error(message.get()).text);
          if (input->reconnect && !restart_after(std::move(input), restart_after_error, /*keep_input=*/false))
            return;
          break;
        case GST_MESSAGE_STATE_CHANGED:
          on_state_changed(*input, message.get());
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
};

void InputRuntime::watch(const std::shared_ptr<InputRuntime>& input, GstElement* pipeline) {
  std::thread([watch = std::make_shared<BusWatch>(input, pipeline)] { watch->run(); }).detach();
}

}  // namespace zelvan::media
