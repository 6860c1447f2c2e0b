#pragma once
#include <variant>

namespace zelvan {

// One visitor from several lambdas, for std::visit.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace zelvan
