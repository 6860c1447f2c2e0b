#pragma once

namespace zelvan {

// One visitor from several lambdas, for std::visit.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Older compilers (clang before 17) deduce no template arguments for aggregates without it.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace zelvan
