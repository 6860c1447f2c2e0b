// The sink bins of an input, attaching them, playbin inputs and starting a pipeline.
#include <gst/gst.h>

#include "input/element_setup.hpp"
#include "input/pipeline.hpp"
#include "input/state_change.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/sinks.hpp"

namespace zelvan::media {
namespace {

// The monotonic system clock, whatever clock a source offers, so that the sinks' stamps are
// instants of the show's clock; and no configured latency: a live source's pictures and sound
// reach the input as soon as they are decoded, and the mixer times them by their stamps instead
// of the sinks waiting out the latency the pipeline's elements report.
void run_on_show_clock(GstElement* pipeline) {
  GstClock* clock = gst_system_clock_obtain();
  gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
  gst_object_unref(clock);
  gst_pipeline_set_latency(GST_PIPELINE(pipeline), 0);
}

// Input pipelines run on the monotonic clock, so a stamp is an instant of the show's clock.
std::optional<InputRuntime::TimePoint> show_time(sinks::Stamp stamp) {
  if (!stamp) return std::nullopt;
  return InputRuntime::TimePoint(*stamp);
}

Status attach(GstElement* pipeline, GstElement* source, Result<gst::Element> bin) {
  if (!bin) return std::move(bin).error();
  GstElement* element = bin->get();
  // gst_bin_add takes its own reference; ours goes when `bin` does.
  if (!gst_bin_add(GST_BIN(pipeline), element)) return Error("the pipeline refused the sink");
  if (!gst_element_link(source, element)) return Error("could not link the source to the sink");
  return ok_status();
}

}  // namespace

Result<gst::Element> video_bin(const std::shared_ptr<InputRuntime>& input) {
  return sinks::video_sink_bin(input->width, input->height, [weak = std::weak_ptr(input)](picture::Frame frame, sinks::Stamp stamp) {
    const auto input = weak.lock();
    if (!input) return;
    if (const auto due = show_time(stamp)) input->set_frame(std::move(frame), *due);
    else input->set_frame(std::move(frame));
  });
}

Result<gst::Element> audio_bin(const std::shared_ptr<InputRuntime>& input) {
  return sinks::audio_sink_bin([weak = std::weak_ptr(input)](std::span<const float> samples, sinks::Stamp stamp) {
    if (auto input = weak.lock()) input->push_audio(samples, show_time(stamp));
  });
}

Status attach_video(const std::shared_ptr<InputRuntime>& input, GstElement* pipeline, GstElement* source) {
  return attach(pipeline, source, video_bin(input));
}

Status attach_audio(const std::shared_ptr<InputRuntime>& input, GstElement* pipeline, GstElement* source) {
  return attach(pipeline, source, audio_bin(input));
}

Result<std::string> file_uri(const std::filesystem::path& path) {
  GError* err = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &err);
  const gst::GErrorPtr error = gst::GErrorPtr::adopt(err);
  if (!uri) return Error(error ? error->message : "the path cannot be made a file URI");
  return gst::take_string(uri);
}

Result<gst::Pipeline> make_playbin(const std::shared_ptr<InputRuntime>& input, const std::string& uri) {
  gst::Element playbin = gst::Element::sink(gst_element_factory_make("playbin", nullptr));
  if (!playbin) return Error("playbin");
  g_object_set(playbin.get(), "uri", uri.c_str(), nullptr);
  auto video = video_bin(input);
  if (!video) return std::move(video).error();
  auto audio = audio_bin(input);
  if (!audio) return std::move(audio).error();
  // playbin sinks its own references to the bins.
  g_object_set(playbin.get(), "video-sink", video->get(), "audio-sink", audio->get(), nullptr);
  g_signal_connect(playbin.get(), "element-setup",
                   G_CALLBACK(+[](GstElement*, GstElement* element, gpointer) { set_up_element(element); }), nullptr);
  if (!GST_IS_PIPELINE(playbin.get())) return Error("playbin");
  run_on_show_clock(playbin.get());
  return gst::Pipeline(std::move(playbin));
}

Status build_playbin(const std::shared_ptr<InputRuntime>& input, const std::string& uri, bool start_paused) {
  auto made = make_playbin(input, uri);
  if (!made) return std::move(made).error();
  gst::Pipeline pipeline = std::move(made).value();
  if (!start_paused) return run_pipeline(input, std::move(pipeline));
  if (auto paused = set_state_or_reason(pipeline.get(), GST_STATE_PAUSED); !paused)
    return std::move(paused).context("start input");
  watch_pipeline(input, pipeline.get());
  input->store_pipeline(std::move(pipeline));
  return ok_status();
}

Status run_pipeline(const std::shared_ptr<InputRuntime>& input, gst::Pipeline pipeline) {
  run_on_show_clock(pipeline.get());
  if (auto playing = set_state_or_reason(pipeline.get(), GST_STATE_PLAYING); !playing)
    return std::move(playing).context("start input");
  watch_pipeline(input, pipeline.get());
  input->store_pipeline(std::move(pipeline));
  return ok_status();
}

}  // namespace zelvan::media
