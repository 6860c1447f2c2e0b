/*
 * Generates pictures and sound in real time on one thread and pushes them into a pipeline that
 * encodes them and serves them over SRT. Timestamps come from picture and chunk indices and a base
 * shared with the pipeline, not from the moment of sending, so a stall delays the data and leaves
 * its stamps unchanged. The thread shares two atomics with its owner: the instant until which
 * sending is held, and the flag that ends the loop.
 */
#include "live_timing/sender.hpp"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <numbers>

#include "live_timing/time_code.hpp"
#include "zelvan/media/output_encoder.hpp"

namespace zelvan::studio::live_timing {
namespace {

constexpr std::int64_t fps = 30, rate = 48000, chunk_samples = 480;  // 10 ms
constexpr std::int64_t ns_per_second = 1'000'000'000;
constexpr std::int64_t beep_samples = rate / 20;  // 50 ms

// Computed from the index each time, so rounding does not add up: picture 1 is at 33,333,333 ns
// and picture 30 at exactly 1 s.
std::int64_t picture_ns(std::int64_t index) { return index * ns_per_second / fps; }
std::int64_t sample_ns(std::int64_t sample) { return sample * ns_per_second / rate; }

}  // namespace

Result<std::unique_ptr<Sender>> Sender::start(std::uint16_t port, std::uint32_t number) {
  auto aac = media::output::audio_encoder();
  if (!aac) return std::move(aac).error();
  // The stream's parameter sets are repeated with each key frame, so a caller that joins late can
  // start decoding there. The sink does not wait for a caller, so sending runs in real time
  // without one.
  const auto description = fmt::format(
      "appsrc name=video is-live=true format=time do-timestamp=false "
      "caps=video/x-raw,format=I420,width={},height={},framerate={}/1 ! queue ! "
      "x264enc tune=zerolatency speed-preset=ultrafast key-int-max={} bitrate=6000 ! h264parse config-interval=-1 ! "
      "queue ! mux. "
      "appsrc name=audio is-live=true format=time do-timestamp=false "
      "caps=audio/x-raw,format=S16LE,rate={},channels=2,layout=interleaved ! queue ! audioconvert ! {} ! aacparse ! "
      "queue ! mux. "
      "mpegtsmux name=mux alignment=7 ! srtsink uri=\"srt://127.0.0.1:{}?mode=listener\" wait-for-connection=false "
      "sync=false",
      code_width, code_height, fps, fps, rate, *aac, port);
  auto parsed = media::gst::parse_pipeline(description);
  if (!parsed) return std::move(parsed).error();
  std::unique_ptr<Sender> sender(new Sender(media::gst::Pipeline(std::move(*parsed)), number));
  GstElement* pipeline = sender->pipeline_.get();
  // Running time is the monotonic clock less a base taken now, so a capture instant converts
  // to a timestamp exactly.
  GstClock* clock = gst_system_clock_obtain();
  gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
  gst_object_unref(clock);
  // Without this the pipeline would choose a base time of its own on starting to play, replacing
  // the one set below.
  gst_element_set_start_time(pipeline, GST_CLOCK_TIME_NONE);
  sender->base_ns_ = now_ns();
  gst_element_set_base_time(pipeline, GstClockTime(sender->base_ns_));
  sender->video_ = media::gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline), "video"));
  sender->audio_ = media::gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline), "audio"));
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    return Error(fmt::format("sender on port {}: {}", port, media::gst::bus_error_text(sender->pipeline_.bus().get())));
  // Started last, as run() uses the base time and both appsrcs. The raw pointer holds because the
  // destructor joins the thread.
  sender->thread_ = std::thread([s = sender.get()] { s->run(); });
  return sender;
}

Sender::Sender(media::gst::Pipeline pipeline, std::uint32_t number) : pipeline_(std::move(pipeline)), number_(number) {}

Sender::~Sender() {
  running_ = false;
  // Joined before the pipeline stops, so nothing is pushed into a stopped one. There is no thread
  // to join when start() failed to play.
  if (thread_.joinable()) thread_.join();
  pipeline_.stop();
}

// Only sets the instant and returns at once; a later call replaces it. A hold of 300 ms keeps back
// about 9 pictures and 30 chunks.
void Sender::stall(std::chrono::milliseconds hold) {
  hold_until_ns_ = now_ns() + std::chrono::nanoseconds(hold).count();
}

void Sender::run() {
  // Both streams start a frame after the base, so the first timestamps are positive.
  const std::int64_t start = base_ns_ + picture_ns(1);
  std::int64_t picture = 0, chunk = 0;
  while (running_) {
    // A picture is sent when it is captured; a chunk of sound once its last sample is.
    const std::int64_t picture_due = start + picture_ns(picture);
    const std::int64_t chunk_due = start + sample_ns((chunk + 1) * chunk_samples);
    // After a hold, the overdue items have a due time in the past and go out one after another
    // without sleeping, still in order of capture.
    const std::int64_t due = std::max(std::min(picture_due, chunk_due), hold_until_ns_.load());
    // Short sleeps, so that a stop is seen within 50 ms.
    const std::int64_t wait = due - now_ns();
    if (wait > 0) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<std::int64_t>(wait, 50'000'000)));
      continue;
    }
    // Picture 0 goes first, then chunks 0 to 2 (due at 10, 20 and 30 ms), then picture 1. At a
    // tie, as at 100 ms, the picture goes first.
    if (picture_due <= chunk_due) push_picture(picture++);
    else push_sound(chunk++);
  }
}

void Sender::push_picture(std::int64_t index) {
  const std::int64_t captured = base_ns_ + picture_ns(index + 1);
  const std::size_t size = std::size_t{code_width} * code_height * 3 / 2;
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  draw_i420({map.data, map.size}, captured, number_, index % fps == 0);
  gst_buffer_unmap(buffer, &map);
  GST_BUFFER_PTS(buffer) = GstClockTime(captured - base_ns_);
  GST_BUFFER_DURATION(buffer) = GstClockTime(picture_ns(1));
  // The push takes ownership of the buffer, so it is not released here.
  gst_app_src_push_buffer(GST_APP_SRC(video_.get()), buffer);
}

void Sender::push_sound(std::int64_t chunk) {
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, chunk_samples * 2 * sizeof(std::int16_t), nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  auto* out = reinterpret_cast<std::int16_t*>(map.data);
  for (std::int64_t i = 0; i < chunk_samples; ++i) {
    // Sample s is captured at s / rate after the first picture; the beep starts on each whole
    // second, the flash's instant.
    const std::int64_t in_second = (chunk * chunk_samples + i) % rate;
    // The beep fills the first 2400 samples of a second, that is chunks 0 to 4 of each hundred.
    const double value =
        in_second < beep_samples ? 0.5 * std::sin(2 * std::numbers::pi * 1000.0 * double(in_second) / rate) : 0.0;
    out[2 * i] = out[2 * i + 1] = std::int16_t(std::lround(value * 32767));
  }
  gst_buffer_unmap(buffer, &map);
  // The stamp is that of the chunk's first sample, with the pictures' one-frame offset: chunk 100
  // and picture 30 both get 1,033,333,333 ns.
  GST_BUFFER_PTS(buffer) = GstClockTime(picture_ns(1) + sample_ns(chunk * chunk_samples));
  GST_BUFFER_DURATION(buffer) = GstClockTime(sample_ns(chunk_samples));
  gst_app_src_push_buffer(GST_APP_SRC(audio_.get()), buffer);
}

}  // namespace zelvan::studio::live_timing
