#pragma once
// The status an output shares with its bus watcher and its stop watcher.
#include <mutex>
#include <utility>

#include "zelvan/media/output_records.hpp"

namespace zelvan::media::output {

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

}  // namespace zelvan::media::output
