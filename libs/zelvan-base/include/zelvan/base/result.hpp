#pragma once
// A value or an error. The error carries a message and the chain of causes that led to it,
// shown outermost first, joined by ": " ("saving title: writing file: disk full").
#include <cassert>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zelvan {

class Error {
 public:
  Error() = default;
  explicit Error(std::string message) : message_(std::move(message)) {}

  const std::string& message() const noexcept { return message_; }
  // Causes, nearest first.
  const std::vector<std::string>& causes() const noexcept { return causes_; }

  // Wraps this error as the cause of a new, outer one.
  Error context(std::string outer) && {
    Error e(std::move(outer));
    e.causes_.reserve(causes_.size() + 1);
    e.causes_.push_back(std::move(message_));
    for (auto& c : causes_) e.causes_.push_back(std::move(c));
    return e;
  }

  // The message followed by its causes, joined by ": ".
  std::string to_string() const {
    std::string out = message_;
    for (const auto& c : causes_) {
      out += ": ";
      out += c;
    }
    return out;
  }

  friend bool operator==(const Error&, const Error&) = default;

 private:
  std::string message_;
  std::vector<std::string> causes_;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const& { assert(!ok()); return std::get<1>(v_); }
  Error&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

  // Adds an outer message to a failure; a success passes through.
  Result context(std::string outer) && {
    if (ok()) return std::move(*this);
    return std::move(std::get<1>(v_)).context(std::move(outer));
  }

 private:
  std::variant<T, Error> v_;
};

// For operations that give nothing but may fail.
struct Unit {
  friend bool operator==(Unit, Unit) = default;
};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace zelvan
