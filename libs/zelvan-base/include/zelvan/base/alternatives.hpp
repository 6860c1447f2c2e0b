#pragma once
// Whether a type is in a list of alternatives, and where: shared by OneOf and LargeOneOf.
#include <cstddef>
#include <type_traits>

namespace zelvan {

template <typename T, typename... Alternatives>
inline constexpr bool is_alternative = (std::is_same_v<T, Alternatives> || ...);

template <typename T, typename... Alternatives>
  requires is_alternative<T, Alternatives...>
inline constexpr std::size_t alternative_index = [] {
  std::size_t i = 0;
  (void)((std::is_same_v<T, Alternatives> ? false : (++i, true)) && ...);
  return i;
}();

}  // namespace zelvan
