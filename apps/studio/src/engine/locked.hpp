#pragma once
// A value that can only be reached with its mutex held: `lock()` gives a guard that derefs to
// the value and unlocks when it goes. The engine keeps each independent part of its shared
// record in one of these, so a field cannot be touched without its lock.
#include <mutex>
#include <utility>

namespace zelvan::studio {

template <typename T>
class Locked {
 public:
  class Guard {
   public:
    T& operator*() const noexcept { return *value_; }
    T* operator->() const noexcept { return value_; }

   private:
    friend class Locked;
    Guard(std::mutex& mutex, T& value) : lock_(mutex), value_(&value) {}
    std::lock_guard<std::mutex> lock_;
    T* value_;
  };

  template <typename... Args>
  explicit Locked(Args&&... args) : value_(std::forward<Args>(args)...) {}
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  [[nodiscard]] Guard lock() { return Guard(mutex_, value_); }

 private:
  std::mutex mutex_;
  T value_;  // guarded by mutex_
};

}  // namespace zelvan::studio
