/*
 * Builds an input in place or on a worker thread, steers its GStreamer pipeline and carries
 * pictures and sound to the mixer by their time stamps. Jobs run one at a time in order, so a
 * control given during the build waits for the pipeline it needs. Pictures enter through set_frame
 * and leave through frame_at, sound enters through push_audio and leaves through mix_audio_until,
 * and both ways out draw on one shared arrival delay. The frame and timing mutexes are taken one
 * after the other, never nested. Once the stop flag is set, queued jobs are dropped and no new
 * pipeline is kept.
 */
#include <fmt/format.h>
#include <system_error>
#include <thread>
#include <utility>

#include "zelvan/media/input.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::media {
namespace {

void record_failure(InputRuntime& input, const std::string& text) {
  logger("zelvan_media::input")->warn(fmt::format("input failed: {}", text));
  input.set_error(text);
}

// A failed build is kept as the input's error instead of being returned, because start() hands the
// input out either way.
void build_or_record(const std::shared_ptr<InputRuntime>& input, const SourceKind& kind) {
  Status built = with_descriptor(kind, [&](auto descriptor, const auto& k) { return descriptor.build(input, k); });
  if (!built) record_failure(*input, built.error().to_string());
}

void seek_to(GstElement* pipeline, std::chrono::nanoseconds target, GstSeekFlags flags) {
  gst_element_seek_simple(pipeline, GST_FORMAT_TIME, flags, target.count());
}

// Both seeks flush what is queued. A key-unit seek lands on a nearby key frame and is quick; an
// accurate one decodes up to the exact time.
constexpr auto key_unit_seek = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT);
constexpr auto accurate_seek = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);

}  // namespace

std::shared_ptr<InputRuntime> InputRuntime::start(SourceKind kind, std::uint32_t width, std::uint32_t height) {
  auto input = std::make_shared<InputRuntime>(Token{}, kind, width, height);
  if (with_descriptor(kind, [](auto descriptor, const auto&) { return descriptor.builds_in_place; })) {
    build_or_record(input, kind);
    return input;
  }
  // Set before the job is queued, so that a play() right after start() already sees a build under
  // way and lines up behind it.
  input->building_ = true;
  input->queue_job([kind = std::move(kind)](InputRuntime& self) {
    build_or_record(self.shared_from_this(), kind);
    self.building_ = false;
  });
  return input;
}

void InputRuntime::queue_job(Job job) {
  {
    std::lock_guard lock(jobs_mutex_);
    jobs_.push_back(std::move(job));
    // Only the caller that turns the flag on starts a worker; the others leave their job to the
    // one already running.
    if (std::exchange(jobs_running_, true)) return;
  }
  try {
    std::thread([input = shared_from_this()] { input->run_jobs(); }).detach();
  } catch (const std::system_error& e) {
    {
      std::lock_guard lock(jobs_mutex_);
      jobs_.clear();
      jobs_running_ = false;
    }
    record_failure(*this, e.what());
  }
}

void InputRuntime::run_jobs() {
  for (;;) {
    Job job;
    {
      std::lock_guard lock(jobs_mutex_);
      // The queue is found empty and the flag cleared under one lock, so a job pushed at that
      // moment is either seen here or starts a new worker.
      if (jobs_.empty()) {
        jobs_running_ = false;
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so a job may queue another. After a stop the remaining jobs are taken
    // out but not run.
    if (!stopped()) job(*this);
  }
}

// Queues `control` and returns true only while a build runs that has stored no pipeline yet. The
// queued control calls the same method again; by then the build job has cleared building_, so it
// acts instead of queueing itself once more.
bool InputRuntime::queued_behind_build(Job control) {
  if (!building_) return false;
  bool built = false;
  with_pipeline([&](GstElement*) { built = true; });
  if (built) return false;
  queue_job(std::move(control));
  return true;
}

InputRuntime::InputRuntime(Token, const SourceKind& kind, std::uint32_t width, std::uint32_t height)
    : width(width),
      height(height),
      reconnect(with_descriptor(kind, [](auto descriptor, const auto&) { return descriptor.reconnects; })),
      looping(kind.get_if<SourceKind::File>() && kind.get_if<SourceKind::File>()->looping) {}

InputRuntime::~InputRuntime() {
  stop_flag_->store(true);
  if (!pipeline_) return;
  try {
    // The last owner may be a sink callback, which holds the input while it delivers. A pipeline
    // brought to NULL from its own streaming thread would wait for itself, hence the separate
    // thread.
    std::thread([pipeline = std::move(pipeline_)]() mutable { pipeline.stop(); }).detach();
  } catch (const std::system_error&) {
    pipeline_.stop();  // no thread to be had: stop it here rather than leave it running
  }
}

void InputRuntime::play() {
  if (queued_behind_build([](InputRuntime& input) { input.play(); })) return;
  with_pipeline([this](GstElement* pipeline) {
    // exchange clears the request as it reads it, so one request causes one seek, made before
    // playback goes on.
    if (rewind.exchange(false)) seek_to(pipeline, {}, key_unit_seek);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
  });
}

void InputRuntime::pause() {
  if (queued_behind_build([](InputRuntime& input) { input.pause(); })) return;
  with_pipeline([](GstElement* pipeline) { gst_element_set_state(pipeline, GST_STATE_PAUSED); });
}

void InputRuntime::restart() {
  if (queued_behind_build([](InputRuntime& input) { input.restart(); })) return;
  with_pipeline([this](GstElement* pipeline) {
    // The seek below already goes to the start; a request left standing would make the next play()
    // jump back again.
    rewind = false;
    seek_to(pipeline, {}, accurate_seek);
  });
}

std::optional<InputRuntime::Position> InputRuntime::position() const {
  std::optional<Position> result;
  with_pipeline([&](GstElement* pipeline) {
    gint64 position = 0;
    gint64 duration = 0;
    // An unknown time is -1, which the validity checks reject, so a source without a duration has
    // no position and seek_fraction() ignores it.
    if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) &&
        gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) &&
        GST_CLOCK_TIME_IS_VALID(position) && GST_CLOCK_TIME_IS_VALID(duration))
      result = Position{std::chrono::nanoseconds(position), std::chrono::nanoseconds(duration)};
  });
  return result;
}

bool InputRuntime::playing() const {
  bool playing = false;
  with_pipeline([&](GstElement* pipeline) {
    GstState state = GST_STATE_VOID_PENDING;
    // The zero timeout asks without waiting: a pipeline still on its way to PLAYING counts as not
    // playing.
    playing = gst_element_get_state(pipeline, &state, nullptr, 0) != GST_STATE_CHANGE_FAILURE &&
              state == GST_STATE_PLAYING;
  });
  return playing;
}

void InputRuntime::seek_fraction(float fraction) {
  if (queued_behind_build([fraction](InputRuntime& input) { input.seek_fraction(fraction); })) return;
  const auto known = position();
  if (!known) return;
  with_pipeline([&](GstElement* pipeline) {
    const double clamped = clamp_or_low(fraction, 0.0f, 1.0f);
    // Worked out in double, as a float cannot hold nanosecond counts of this size exactly. A
    // fraction of 0.25 in 80 s gives 20 s.
    const auto target = static_cast<std::int64_t>(clamped * static_cast<double>(known->second.count()));
    rewind = false;
    seek_to(pipeline, std::chrono::nanoseconds(target), key_unit_seek);
  });
}

void InputRuntime::step(std::int32_t step) {
  if (queued_behind_build([step](InputRuntime& input) { input.step(step); })) return;
  std::lock_guard lock(step_mutex_);
  // Called under the lock, so set_step_sender() cannot swap the sender in mid-call, and the sender
  // must not call it. Without a sender the step is dropped.
  if (step_tx_) (*step_tx_)(step);
}

void InputRuntime::stop() {
  // The flag goes up before the pipeline is taken. A build that ends late has either stored its
  // pipeline in time to be taken here, or finds the flag in store_pipeline() and stops it there.
  stop_flag_->store(true);
  gst::Pipeline taken;
  {
    std::lock_guard lock(pipeline_mutex_);
    taken = std::move(pipeline_);
  }
  taken.stop();
}

picture::SharedFrame InputRuntime::frame() const {
  std::lock_guard lock(frame_mutex_);
  return pictures_.latest();
}

picture::SharedFrame InputRuntime::frame_at(TimePoint when, std::chrono::nanoseconds lead) {
  std::chrono::nanoseconds wait;
  {
    std::lock_guard lock(timing_mutex_);
    // Kept for mix_audio_until(), so that sound is delayed by the same lead as the pictures.
    picture_lead_ = lead;
    wait = arrival_delay_.delay(lead);
  }
  PictureTimeline::Taken taken;
  {
    std::lock_guard lock(frame_mutex_);
    taken = pictures_.take(when - wait);
  }
  if (!taken.frame) return nullptr;
  std::lock_guard lock(timing_mutex_);
  // With a tick at 1000 ms, a wait of 40 ms and a picture due at 950 ms, the timeline is asked for
  // 960 ms and the picture counts as 10 ms late.
  if (taken.due) alignment_.picture_taken(when, when - wait - *taken.due);
  else alignment_.untimed_picture_taken();
  return std::move(taken.frame);
}

void InputRuntime::set_frame(picture::Frame frame) {
  ++delivered;
  auto shared = std::make_shared<const picture::Frame>(std::move(frame));
  std::lock_guard lock(frame_mutex_);
  solid_color_.reset();
  pictures_.set(std::move(shared));
}

void InputRuntime::set_frame(picture::Frame frame, TimePoint due) {
  ++delivered;
  auto shared = std::make_shared<const picture::Frame>(std::move(frame));
  const TimePoint arrival = std::chrono::steady_clock::now();
  std::chrono::nanoseconds wait;
  {
    std::lock_guard lock(timing_mutex_);
    arrival_delay_.observe(arrival, due, ArrivalDelay::Stream::picture);
    // Kept for the longest the mixer may wait for either stream.
    wait = arrival_delay_.delay(std::chrono::nanoseconds::zero());
  }
  std::lock_guard lock(frame_mutex_);
  solid_color_.reset();
  pictures_.add(std::move(shared), due, arrival, wait);
}

std::optional<picture::PackedColor> InputRuntime::solid_color() const {
  std::lock_guard lock(frame_mutex_);
  return solid_color_;
}

void InputRuntime::set_solid_color(picture::PackedColor color) {
  std::lock_guard lock(frame_mutex_);
  // A fresh timeline also forgets which picture was taken last; set_frame() clears the colour in
  // turn, so the input holds one or the other.
  pictures_ = PictureTimeline{};
  solid_color_ = color;
}

std::optional<std::string> InputRuntime::error() const {
  std::lock_guard lock(error_mutex_);
  return error_;
}

void InputRuntime::set_error(std::optional<std::string> text) {
  std::lock_guard lock(error_mutex_);
  error_ = std::move(text);
}

void InputRuntime::push_audio(std::span<const float> samples, std::optional<TimePoint> at) {
  has_audio = true;
  ++delivered;
  const TimePoint arrival = std::chrono::steady_clock::now();
  const auto length = SoundTimeline::duration_of(samples.size() / 2);
  // Samples are interleaved stereo, hence the halving above. A block without a stamp is taken to
  // end on arrival: 10 ms of sound arriving at 500 ms starts at 490 ms.
  const TimePoint start = at.value_or(arrival - length);
  {
    std::lock_guard lock(timing_mutex_);
    arrival_delay_.observe(arrival, start + length, ArrivalDelay::Stream::sound);
  }
  with_audio([&](SoundTimeline& sound) { sound.push(samples, start); });
}

void InputRuntime::mix_audio_until(TimePoint end, std::span<float> out, float gain) {
  std::chrono::nanoseconds wait, shift;
  {
    std::lock_guard lock(timing_mutex_);
    wait = arrival_delay_.delay(picture_lead_);
    shift = alignment_.shift(end);
  }
  // For an end at 1000 ms, a wait of 40 ms and a shift of 10 ms, sound is read up to 970 ms.
  with_audio([&](SoundTimeline& sound) { sound.mix_until(end - wait + shift, out, gain); });
}

void InputRuntime::set_step_sender(std::optional<StepSender> sender) {
  std::lock_guard lock(step_mutex_);
  step_tx_ = std::move(sender);
}

void InputRuntime::store_pipeline(gst::Pipeline pipeline) {
  {
    std::lock_guard lock(pipeline_mutex_);
    if (!stopped()) std::swap(pipeline_, pipeline);
  }
  // The replaced pipeline, or the new one of a stopped input, goes to NULL outside the lock.
  pipeline.stop();
}

}  // namespace zelvan::media
