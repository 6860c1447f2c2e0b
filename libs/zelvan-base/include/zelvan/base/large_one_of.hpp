#pragma once
// `OneOf` for records with many alternatives (an application's message type). A std::variant of
// a hundred types costs seconds in every file that copies, moves or destroys one; here the
// alternative sits in a byte buffer beside its position, and copying, moving, destroying and
// comparing are tables compiled in one file: the one that includes large_one_of_impl.hpp and
// defines the record's own special members as defaulted there.
//
//   struct Message : MessageKinds, LargeOneOf<MessageKinds::Tick, MessageKinds::Cut> {
//     template <typename T> requires has<std::remove_cvref_t<T>>
//     Message(T&& alternative) : LargeOneOf(std::forward<T>(alternative)) {}
//     Message(); Message(const Message&); … ~Message();  // "= default" in message.cpp
//   };
//
// Making a message from one alternative, asking which one it holds and visiting it stay
// templates of this header: they touch only the alternatives named.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zelvan/base/alternatives.hpp"

namespace zelvan {

template <typename... Alternatives>
class LargeOneOf {
 public:
  static constexpr std::size_t count = sizeof...(Alternatives);
  // The alternatives handed to another template: `Apply<std::variant>` for a reader that wants one.
  template <template <typename...> class Template>
  using Apply = Template<Alternatives...>;

  template <typename T>
  static constexpr bool has = is_alternative<T, Alternatives...>;
  template <typename T>
    requires has<T>
  static constexpr std::size_t index_of = alternative_index<T, Alternatives...>;

  // The first alternative, default-constructed.
  LargeOneOf();
  template <typename T>
    requires has<std::remove_cvref_t<T>>
  LargeOneOf(T&& alternative) : index_(index_of<std::remove_cvref_t<T>>) {
    ::new (static_cast<void*>(storage_)) std::remove_cvref_t<T>(std::forward<T>(alternative));
  }
  LargeOneOf(const LargeOneOf& other);
  LargeOneOf(LargeOneOf&& other) noexcept;
  LargeOneOf& operator=(const LargeOneOf& other);
  LargeOneOf& operator=(LargeOneOf&& other) noexcept;
  ~LargeOneOf();
  bool operator==(const LargeOneOf& other) const;

  // The alternative's position in the list.
  std::size_t index() const noexcept { return index_; }
  template <typename T>
  bool is() const noexcept {
    return index_ == index_of<T>;
  }
  template <typename T>
  const T* get_if() const noexcept {
    return is<T>() ? std::launder(reinterpret_cast<const T*>(storage_)) : nullptr;
  }
  template <typename T>
  T* get_if() noexcept {
    return is<T>() ? std::launder(reinterpret_cast<T*>(storage_)) : nullptr;
  }

  // The alternative, which must be the one held: else std::logic_error.
  template <typename T>
  const T& get() const {
    if (const T* held = get_if<T>()) return *held;
    throw std::logic_error("not the alternative held");
  }

  // Calls `visitor` with the alternative held; every call must return the same type.
  template <typename Visitor>
  decltype(auto) visit(Visitor&& visitor) const {
    using Result = std::invoke_result_t<Visitor&, const First&>;
    static constexpr Result (*table[])(const std::byte*, Visitor&) = {
        [](const std::byte* at, Visitor& v) -> Result {
          return std::invoke(v, *std::launder(reinterpret_cast<const Alternatives*>(at)));
        }...};
    return table[index_](storage_, visitor);
  }
  template <typename Visitor>
  decltype(auto) visit(Visitor&& visitor) {
    using Result = std::invoke_result_t<Visitor&, First&>;
    static constexpr Result (*table[])(std::byte*, Visitor&) = {[](std::byte* at, Visitor& v) -> Result {
      return std::invoke(v, *std::launder(reinterpret_cast<Alternatives*>(at)));
    }...};
    return table[index_](storage_, visitor);
  }

 private:
  using First = std::tuple_element_t<0, std::tuple<Alternatives...>>;

  // Moves `other`'s alternative into the storage, which holds none.
  void move_from(LargeOneOf& other) noexcept;
  void destroy_held() noexcept;

  alignas(Alternatives...) std::byte storage_[std::max({sizeof(Alternatives)...})];
  std::size_t index_ = 0;
};

}  // namespace zelvan
