// The synthetic input: its clock-driven position, picture and tone, and what the tests asked of it.
#include "zelvan/studio/testing/fake_media.hpp"

#include <algorithm>
#include <utility>

#include "zelvan/picture/frame.hpp"

namespace zelvan::studio::testing {

using namespace std::chrono_literals;
using media::SourceKind;

// The parameter is moved into the member, so the body reads this->kind; the bare name would be the
// emptied parameter.
FakeInput::FakeInput(SourceKind kind, std::uint32_t width, std::uint32_t height, Options options, Clock clock)
    : kind(std::move(kind)), options_(options), clock_(std::move(clock)) {
  // A solid input leaves frame_ null and answers through solid_color() instead, so a picture and a
  // held colour are not both offered.
  if (options_.color && !options_.solid)
    frame_ = std::make_shared<const picture::Frame>(picture::Frame::solid(width, height, *options_.color).value());
  // Files start paused; other media with a pipeline run from the start.
  playing_ = options_.pipeline && !this->kind.get_if<SourceKind::File>();
  anchor_ = clock_();
}

// Adds the time since anchor_ to the stored position while playing. Stored at 2 s and anchored
// when the clock read 100 s, it gives 5 s at 103 s, or 4 s if the duration is 4 s. Reaching the
// duration only caps the value: playing_ stays true until reach_end(), pause() or stop().
std::chrono::nanoseconds FakeInput::position_now() const {
  if (!playing_) return position_;
  const auto moved = position_ + (clock_() - anchor_);
  return options_.duration ? std::min<std::chrono::nanoseconds>(moved, *options_.duration) : moved;
}

void FakeInput::play() {
  // Counted before the pipeline check, so a test sees the call even on an input without playback
  // controls.
  ++plays;
  if (!options_.pipeline) return;
  std::lock_guard lock(mutex_);
  // The position is settled before anchor_ and playing_ change; setting playing_ first would count
  // the paused time as played. The exchange uses up the rewind, so only the first play after an
  // end starts at 0.
  position_ = std::exchange(rewind_, false) ? 0ns : position_now();
  anchor_ = clock_();
  playing_ = true;
}

void FakeInput::pause() {
  ++pauses;
  if (!options_.pipeline) return;
  std::lock_guard lock(mutex_);
  // Must come before playing_ is cleared, or position_now() would return the old stored position
  // and lose the time played since the anchor.
  position_ = position_now();
  anchor_ = clock_();
  playing_ = false;
}

// Leaves playing_ as it was: a paused input stays paused at 0, a running one goes on from 0.
void FakeInput::restart() {
  ++restarts;
  if (!options_.pipeline) return;
  std::lock_guard lock(mutex_);
  rewind_ = false;
  position_ = 0ns;
  anchor_ = clock_();
}

void FakeInput::seek_fraction(float fraction) {
  ++seeks;
  if (!options_.pipeline || !options_.duration) return;
  std::lock_guard lock(mutex_);
  // Without this, a seek made after the end would be undone by the next play() starting from 0.
  rewind_ = false;
  // The fraction is held within 0 to 1, so 0.25 of a 10 s file lands on 2.5 s and 1.5 lands on the
  // end.
  const auto target = std::chrono::duration<double, std::nano>(*options_.duration) * std::clamp(fraction, 0.0f, 1.0f);
  position_ = std::chrono::duration_cast<std::chrono::nanoseconds>(target);
  anchor_ = clock_();
}

// Only recorded: neither the position nor the picture moves.
void FakeInput::step(std::int32_t step) {
  std::lock_guard lock(mutex_);
  steps_.push_back(step);
}

std::optional<MediaInput::Position> FakeInput::position() const {
  if (!options_.pipeline || !options_.duration) return std::nullopt;
  std::lock_guard lock(mutex_);
  return Position{position_now(), *options_.duration};
}

bool FakeInput::playing() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

void FakeInput::stop() {
  stopped = true;
  std::lock_guard lock(mutex_);
  playing_ = false;
}

void FakeInput::set_title(const media::TitleSpec& title) {
  std::lock_guard lock(mutex_);
  titles_.push_back(title);
}

void FakeInput::set_template_values(const std::filesystem::path&, const std::map<std::string, std::string>& values) {
  std::lock_guard lock(mutex_);
  values_.push_back(values);
}

picture::SharedFrame FakeInput::frame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

picture::SharedFrame FakeInput::frame_at(std::chrono::steady_clock::time_point when, std::chrono::nanoseconds) {
  std::lock_guard lock(mutex_);
  asked_picture_ = when;
  return frame_;
}

void FakeInput::mix_audio_until(std::chrono::steady_clock::time_point end, std::span<float> out, float gain) {
  {
    // The two mutexes are taken one after the other, not nested, so this sets up no lock order
    // between them.
    std::lock_guard lock(mutex_);
    asked_sound_end_ = end;
  }
  std::lock_guard lock(audio_mutex_);
  audio_.mix_into(out, gain);
}

std::optional<picture::PackedColor> FakeInput::solid_color() const {
  return options_.solid ? options_.color : std::nullopt;
}

std::optional<std::chrono::steady_clock::time_point> FakeInput::asked_picture() const {
  std::lock_guard lock(mutex_);
  return asked_picture_;
}

std::optional<std::chrono::steady_clock::time_point> FakeInput::asked_sound_end() const {
  std::lock_guard lock(mutex_);
  return asked_sound_end_;
}

std::optional<std::string> FakeInput::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::optional<MediaInput::Item> FakeInput::item() const {
  std::lock_guard lock(mutex_);
  return item_;
}

void FakeInput::reach_end() {
  {
    std::lock_guard lock(mutex_);
    // With no known duration the stored position stays as it is.
    if (options_.duration) position_ = *options_.duration;
    playing_ = false;
    rewind_ = true;
  }
  // Raised after the state is complete, so a caller that takes the notice finds the input already
  // stopped and due to rewind.
  end_notice_ = true;
}

void FakeInput::feed_tone(std::size_t frames) {
  if (!options_.tone) return;
  std::vector<float> samples(frames * 2);
  // Both channels get the same value, switching every 24 frames: frames 0 to 23 are 0.25, 24 to 47
  // are -0.25. Each call starts the wave again at 0.25.
  for (std::size_t i = 0; i < frames; ++i) samples[2 * i] = samples[2 * i + 1] = (i / 24) % 2 ? -0.25f : 0.25f;
  // Stays true from here on; until the first feed, even an input with the tone option reports no
  // audio.
  has_audio_ = true;
  std::lock_guard lock(audio_mutex_);
  audio_.push(samples);
}

void FakeInput::set_error(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  error_ = std::move(text);
}

void FakeInput::set_item(std::optional<Item> item) {
  std::lock_guard lock(mutex_);
  item_ = item;
}

std::vector<std::int32_t> FakeInput::steps() const {
  std::lock_guard lock(mutex_);
  return steps_;
}

std::vector<media::TitleSpec> FakeInput::titles() const {
  std::lock_guard lock(mutex_);
  return titles_;
}

std::vector<std::map<std::string, std::string>> FakeInput::template_values() const {
  std::lock_guard lock(mutex_);
  return values_;
}

}  // namespace zelvan::studio::testing
