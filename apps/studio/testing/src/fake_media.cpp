/*
 * Hands the engine fake inputs, outputs and headphones while the test keeps a hold on each of
 * them. Inputs are shared directly; outputs and headphones are thin wrappers that the engine owns,
 * around a probe shared with the test, so counts and status can still be read after the wrapper is
 * gone. FakeMedia's mutex guards its lists, the prepared failures and the hold on starts, while
 * each probe guards its own status or sound. Durations, failures and holds take effect when
 * something is started, so a test sets them beforehand.
 */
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
  // Lets the test see that the engine has let go of the headphones, which the wrapper itself could
  // no longer tell.
  ~FakeHeadphones() override { probe_->released = true; }

  void push(std::span<const float> sound) override {
    // Stored before the count goes up, so a test that waits for the count finds this sound or a
    // later one.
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
    // Pushes that arrive once the status is no longer active are not counted.
    if (probe_->status().active()) ++probe_->pushes;
  }
  void stop() override {
    ++probe_->stops;
    // Runs before the status changes and with no probe lock held, so the callback may call
    // status() and still sees the value from before the stop.
    if (probe_->on_stop) probe_->on_stop();
    // A status that is already inactive is kept, so a second stop or a stop after a failure does
    // not overwrite it.
    if (probe_->status().active()) probe_->set_status(media::OutputStatus::Stopping);
  }
  media::OutputStatus status() const override { return probe_->status(); }
  const media::OutputTarget& target() const override { return probe_->target; }
  std::chrono::steady_clock::time_point started() const override { return probe_->started; }

 private:
  std::shared_ptr<OutputProbe> probe_;
};

// Red goes in the lowest byte and alpha in the highest: {255, 0, 0, 255} becomes 0xff0000ff. Alpha
// is cast first because 255 shifted by 24 does not fit in a 32-bit int.
picture::PackedColor packed(const std::array<std::uint8_t, 4>& rgba) {
  return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16) | (static_cast<picture::PackedColor>(rgba[3]) << 24);
}

}  // namespace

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
    // One condition variable serves both sides: this wakes wait_for_held_start(), and
    // release_starts() wakes the wait below. That wait gives up the mutex, so the test can go on
    // calling this object meanwhile.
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
    // A path stored with an empty duration stays unknown, which differs from a path never set. The
    // value is copied into the options, so a later set_duration() does not reach this input.
    options.duration = known == durations_.end() ? std::optional(10s) : known->second;
  } else if (sound_only(kind)) {
    options.tone = options.pipeline = true;
  } else if (kind.get_if<SourceKind::TestPattern>() || kind.get_if<SourceKind::Camera>()) {
    options.color = 0xff808080u;
    // No duration is given, so play and pause work but position() returns nothing and seeking only
    // counts.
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
  // The exchange clears the text, so one start fails and the next succeeds; the failed one leaves
  // no probe in the list.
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

// Returns at once if a start is already waiting. The start has to run on another thread, after
// hold_starts(), since it blocks its caller.
void FakeMedia::wait_for_held_start() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_ > 0; });
}

void FakeMedia::release_starts() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
  }
  // Notified after the mutex is released, so the woken starts need not wait for this thread to let
  // go of it.
  changed_.notify_all();
}

std::vector<std::shared_ptr<FakeInput>> FakeMedia::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

// Null before the first start.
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
