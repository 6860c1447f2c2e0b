#pragma once
// An object watched through a weak reference, to tell whether a later shared pointer is the very
// same object: the weak reference keeps the object's control block, so no later object can share
// that block, even when it takes the freed object's memory.
#include <memory>

namespace zelvan::studio {

class Watched {
 public:
  Watched() = default;  // watches nothing: matches only a null pointer
  template <typename T>
  explicit Watched(const std::shared_ptr<T>& object) : owner_(object), address_(object.get()) {}

  template <typename T>
  bool is(const std::shared_ptr<T>& object) const {
    return address_ == object.get() && !owner_.owner_before(object) && !object.owner_before(owner_);
  }

 private:
  std::weak_ptr<const void> owner_;
  const void* address_ = nullptr;
};

}  // namespace zelvan::studio
