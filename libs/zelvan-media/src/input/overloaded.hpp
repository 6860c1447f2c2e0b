#pragma once

namespace zelvan::media {

// One visitor from several lambdas, for std::visit over a SourceKind.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace zelvan::media
