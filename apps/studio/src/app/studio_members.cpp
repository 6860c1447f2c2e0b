// The special members of the state and of its dialog, compiled once here for every file that
// holds a studio.
#include "app/studio.hpp"

#include "zelvan/base/large_one_of_impl.hpp"

namespace zelvan::studio {

Dialog::Dialog() = default;
Dialog::Dialog(const Dialog&) = default;
Dialog::Dialog(Dialog&&) noexcept = default;
Dialog& Dialog::operator=(const Dialog&) = default;
Dialog& Dialog::operator=(Dialog&&) noexcept = default;
Dialog::~Dialog() = default;

Studio::Studio() = default;
Studio::Studio(Studio&&) noexcept = default;
Studio& Studio::operator=(Studio&&) noexcept = default;
Studio::~Studio() = default;

}  // namespace zelvan::studio
