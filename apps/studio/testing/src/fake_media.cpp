#include "zelvan/studio/testing/fake_media.hpp"

#include <algorithm>
#include <utility>

#include "zelvan/picture/frame.hpp"
#include "zelvan/studio/config.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using media::SourceKind;

class FakeHeadphones final : public MediaHeadphones {
 public:
  explicit FakeHeadphones(std::shared_ptr<HeadphonesProbe> probe) : probe_(std::move(probe)) {}
  ~FakeHeadphones() override { probe_->released = true; }

  void push(std::span<const float> sound) override {
    probe_->set_last(sound);
    ++probe_->pushes;
  }

 private:
  std::shared_ptr<HeadphonesProbe> probe_;
};

class FakeOutput final : public MediaOutput {
 public:
  explicit FakeOutput(std::shared_ptr<OutputProbe> probe) : probe_(std::move(probe)) {}

  void push(const picture::SharedFrame&, std::span<const float>, std::chrono::steady_clock::time_point) override {
    if (probe_->status().active()) ++probe_->pushes;
  }
  void stop() override {
    ++probe_->stops;
    if (probe_->on_stop) probe_->on_stop();
    if (probe_->status().active()) probe_->set_status(media::OutputStatus::Stopping);
  }
  media::OutputStatus status() const override { return probe_->status(); }
  const media::OutputTarget& target() const override { return probe_->target; }
  std::chrono::steady_clock::time_point started() const override { return probe_->started; }

 private:
  std::shared_ptr<OutputProbe> probe_;
};

picture::PackedColor packed(const std::array<std::uint8_t, 4>& rgba) {
  return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16) | (static_cast<picture::PackedColor>(rgba[3]) << 24);
}

}  // namespace

FakeInput::FakeInput(SourceKind kind, std::uint32_t width, std::uint32_t height, Options options, Clock clock)
    : kind(std::move(kind)), options_(options), clock_(std::move(clock)) {
  if (options_.color && !options_.solid)
    frame_ = std::make_shared<const picture::Frame>(picture::Frame::solid(width, height, *options_.color).value());
  // Files start paused; other media with a pipeline run from the start.
  playing_ = options_.pipeline && !this->kind.get_if<SourceKind::File>();
  anchor_ = clock_();
}

std::chrono::nanoseconds FakeInput::position_now() const {
  if (!playing_) return position_;
  const auto moved = position_ + (clock_() - anchor_);
  return options_.duration ? std::min<std::chrono::nanoseconds>(moved, *options_.duration) : moved;
}

void FakeInput::play() {
  ++plays;
  if (!options_.pipeline) return;
  std::lock_guard lock(mutex_);
  position_ = std::exchange(rewind_, false) ? 0ns : position_now();
  anchor_ = clock_();
  playing_ = true;
}

void FakeInput::pause() {
  ++pauses;
  if (!options_.pipeline) return;
  std::lock_guard lock(mutex_);
  position_ = position_now();
  anchor_ = clock_();
  playing_ = false;
}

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
  rewind_ = false;
  const auto target = std::chrono::duration<double, std::nano>(*options_.duration) * std::clamp(fraction, 0.0f, 1.0f);
  position_ = std::chrono::duration_cast<std::chrono::nanoseconds>(target);
  anchor_ = clock_();
}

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
    if (options_.duration) position_ = *options_.duration;
    playing_ = false;
    rewind_ = true;
  }
  end_notice_ = true;
}

void FakeInput::feed_tone(std::size_t frames) {
  if (!options_.tone) return;
  std::vector<float> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) samples[2 * i] = samples[2 * i + 1] = (i / 24) % 2 ? -0.25f : 0.25f;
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

media::OutputStatus OutputProbe::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void OutputProbe::set_status(media::OutputStatus status) {
  std::lock_guard lock(mutex_);
  status_ = std::move(status);
}

std::shared_ptr<MediaInput> FakeMedia::start_input(const SourceKind& kind, std::uint32_t width, std::uint32_t height) {
  std::unique_lock lock(mutex_);
  if (holding_) {
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !holding_; });
    --waiting_;
  }
  FakeInput::Options options;
  if (const auto* color = kind.get_if<SourceKind::Color>()) {
    options.color = packed(color->rgba);
    options.solid = true;
  } else if (const auto* file = kind.get_if<SourceKind::File>()) {
    options.color = 0xff0000ffu;
    options.pipeline = true;
    const auto known = durations_.find(file->path);
    options.duration = known == durations_.end() ? std::optional(10s) : known->second;
  } else if (sound_only(kind)) {
    options.tone = options.pipeline = true;
  } else if (kind.get_if<SourceKind::TestPattern>() || kind.get_if<SourceKind::Camera>()) {
    options.color = 0xff808080u;
    options.tone = options.pipeline = true;
  } else {
    options.color = 0xff00ff00u;
  }
  auto input = std::make_shared<FakeInput>(kind, width, height, options, clock_);
  inputs_.push_back(input);
  return input;
}

Result<std::unique_ptr<MediaOutput>> FakeMedia::start_output(const media::OutputConfig& config,
                                                                     const media::OutputTarget& target) {
  std::lock_guard lock(mutex_);
  if (output_failure_) return Error(*std::exchange(output_failure_, std::nullopt));
  auto probe = std::make_shared<OutputProbe>(target, clock_());
  probe->config = config;
  outputs_.push_back(probe);
  return std::unique_ptr<MediaOutput>(std::make_unique<FakeOutput>(probe));
}

Result<std::unique_ptr<MediaHeadphones>> FakeMedia::start_headphones() {
  std::lock_guard lock(mutex_);
  if (headphones_failure_) return Error(*std::exchange(headphones_failure_, std::nullopt));
  auto probe = std::make_shared<HeadphonesProbe>();
  headphones_.push_back(probe);
  return std::unique_ptr<MediaHeadphones>(std::make_unique<FakeHeadphones>(probe));
}

void FakeMedia::set_duration(const std::filesystem::path& path, std::optional<std::chrono::nanoseconds> duration) {
  std::lock_guard lock(mutex_);
  durations_[path] = duration;
}

void FakeMedia::fail_next_output(std::string why) {
  std::lock_guard lock(mutex_);
  output_failure_ = std::move(why);
}

void FakeMedia::fail_next_headphones(std::string why) {
  std::lock_guard lock(mutex_);
  headphones_failure_ = std::move(why);
}

void FakeMedia::hold_starts() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

void FakeMedia::wait_for_held_start() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_ > 0; });
}

void FakeMedia::release_starts() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
  }
  changed_.notify_all();
}

std::vector<std::shared_ptr<FakeInput>> FakeMedia::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

std::shared_ptr<FakeInput> FakeMedia::last_input() const {
  std::lock_guard lock(mutex_);
  return inputs_.empty() ? nullptr : inputs_.back();
}

std::vector<std::shared_ptr<OutputProbe>> FakeMedia::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

std::vector<std::shared_ptr<HeadphonesProbe>> FakeMedia::headphones() const {
  std::lock_guard lock(mutex_);
  return headphones_;
}

std::vector<float> HeadphonesProbe::last() const {
  std::lock_guard lock(mutex_);
  return last_;
}

void HeadphonesProbe::set_last(std::span<const float> sound) {
  std::lock_guard lock(mutex_);
  last_.assign(sound.begin(), sound.end());
}

}  // namespace zelvan::studio::testing
