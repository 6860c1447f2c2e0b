#pragma once
// The tables behind LargeOneOf's copying, moving, destroying and comparing; included by the one
// file that defines a record's special members.
#include <memory>

#include "zelvan/base/large_one_of.hpp"

namespace zelvan {

template <typename... Alternatives>
LargeOneOf<Alternatives...>::LargeOneOf() : index_(0) {
  ::new (static_cast<void*>(storage_)) First();
}

template <typename... Alternatives>
LargeOneOf<Alternatives...>::LargeOneOf(const LargeOneOf& other) : index_(other.index_) {
  static constexpr void (*copy[])(std::byte*, const std::byte*) = {[](std::byte* to, const std::byte* from) {
    ::new (static_cast<void*>(to)) Alternatives(*std::launder(reinterpret_cast<const Alternatives*>(from)));
  }...};
  copy[index_](storage_, other.storage_);
}

template <typename... Alternatives>
void LargeOneOf<Alternatives...>::move_from(LargeOneOf& other) noexcept {
  static constexpr void (*move[])(std::byte*, std::byte*) = {[](std::byte* to, std::byte* from) {
    ::new (static_cast<void*>(to)) Alternatives(std::move(*std::launder(reinterpret_cast<Alternatives*>(from))));
  }...};
  index_ = other.index_;
  move[index_](storage_, other.storage_);
}

template <typename... Alternatives>
void LargeOneOf<Alternatives...>::destroy_held() noexcept {
  static constexpr void (*destroy[])(std::byte*) = {
      [](std::byte* at) { std::destroy_at(std::launder(reinterpret_cast<Alternatives*>(at))); }...};
  destroy[index_](storage_);
}

template <typename... Alternatives>
LargeOneOf<Alternatives...>::LargeOneOf(LargeOneOf&& other) noexcept {
  move_from(other);
}

template <typename... Alternatives>
LargeOneOf<Alternatives...>& LargeOneOf<Alternatives...>::operator=(const LargeOneOf& other) {
  if (this != &other) *this = LargeOneOf(other);
  return *this;
}

template <typename... Alternatives>
LargeOneOf<Alternatives...>& LargeOneOf<Alternatives...>::operator=(LargeOneOf&& other) noexcept {
  if (this == &other) return *this;
  destroy_held();
  move_from(other);
  return *this;
}

template <typename... Alternatives>
LargeOneOf<Alternatives...>::~LargeOneOf() {
  destroy_held();
}

template <typename... Alternatives>
bool LargeOneOf<Alternatives...>::operator==(const LargeOneOf& other) const {
  static constexpr bool (*equal[])(const std::byte*, const std::byte*) = {
      [](const std::byte* a, const std::byte* b) {
        return *std::launder(reinterpret_cast<const Alternatives*>(a)) ==
               *std::launder(reinterpret_cast<const Alternatives*>(b));
      }...};
  return index_ == other.index_ && equal[index_](storage_, other.storage_);
}

}  // namespace zelvan
