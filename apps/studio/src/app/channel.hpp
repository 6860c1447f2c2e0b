#pragma once
// The two ways other threads (the MIDI watcher, the remote-control server) reach the interface
// thread's state: an unbounded queue the interface drains on its tick, and a shared text that
// one side replaces and the other reads.
//
// Threads: every member is thread-safe; each object has one mutex and holds it only while it
// copies.
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zelvan::studio {

template <class T>
class Channel {
 public:
  void send(T value) {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(value));
  }
  // Everything waiting, oldest first, without blocking; the queue is left empty.
  std::vector<T> drain() {
    std::deque<T> taken;
    {
      const std::lock_guard lock(mutex_);
      taken.swap(queue_);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
  }

 private:
  std::mutex mutex_;
  std::deque<T> queue_;  // guarded by mutex_
};

class SharedText {
 public:
  explicit SharedText(std::string text = {}) : text_(std::move(text)) {}
  std::string get() const {
    const std::lock_guard lock(mutex_);
    return text_;
  }
  // The old text is freed after the lock is let go: readers wait for the swap alone.
  void set(std::string text) {
    {
      const std::lock_guard lock(mutex_);
      text_.swap(text);
    }
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;  // guarded by mutex_
};

}  // namespace zelvan::studio
