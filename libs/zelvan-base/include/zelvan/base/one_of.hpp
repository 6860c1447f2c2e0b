#pragma once
// Records that are exactly one of several alternatives (an action, a source kind, an output's
// target or feed, an application message). The alternatives are declared as nested types of a
// struct of their own, which the record derives from together with `OneOf`, so they keep their
// names under the record while the record gets its behaviour from one place:
//
//   struct OutputSourceKinds {
//     struct Program { friend bool operator==(Program, Program) = default; };
//     struct Input { std::uint64_t id = 0; friend bool operator==(Input, Input) = default; };
//   };
//   struct OutputSource : OutputSourceKinds, OneOf<OutputSourceKinds::Program, OutputSourceKinds::Input> {
//     using OneOf::OneOf;
//   };
//
//   OutputSource s = OutputSource::Input{3};
//   if (const auto* input = s.get_if<OutputSource::Input>()) …
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

#include "zelvan/base/alternatives.hpp"

namespace zelvan {

template <typename... Alternatives>
struct OneOf {
  using Variant = std::variant<Alternatives...>;
  static constexpr std::size_t count = sizeof...(Alternatives);

  // The first alternative, default-constructed.
  OneOf() = default;
  template <typename T>
    requires std::is_constructible_v<Variant, T&&> && (!std::is_base_of_v<OneOf, std::remove_cvref_t<T>>)
  OneOf(T&& alternative) : value(std::forward<T>(alternative)) {}

  // Whether `T` is one of the alternatives, and its position in the list.
  template <typename T>
  static constexpr bool has = is_alternative<T, Alternatives...>;
  template <typename T>
    requires has<T>
  static constexpr std::size_t index_of = alternative_index<T, Alternatives...>;

  // The alternative's position in the list.
  std::size_t index() const noexcept { return value.index(); }
  template <typename T>
  bool is() const noexcept {
    return std::holds_alternative<T>(value);
  }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&value);
  }
  template <typename T>
  T* get_if() noexcept {
    return std::get_if<T>(&value);
  }
  template <typename Visitor>
  decltype(auto) visit(Visitor&& visitor) const {
    return std::visit(std::forward<Visitor>(visitor), value);
  }
  template <typename Visitor>
  decltype(auto) visit(Visitor&& visitor) {
    return std::visit(std::forward<Visitor>(visitor), value);
  }

  friend bool operator==(const OneOf&, const OneOf&) = default;

  Variant value;
};

}  // namespace zelvan
