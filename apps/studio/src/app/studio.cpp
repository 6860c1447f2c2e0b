// The state's special members.
#include "app/studio.hpp"

namespace zelvan::studio {

Studio::Studio() = default;
Studio::Studio(Studio&&) noexcept = default;
Studio::~Studio() = default;

}  // namespace zelvan::studio
