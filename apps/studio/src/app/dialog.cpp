// The dialog's special members, apart from the studio's: each copies or destroys every
// dialog's state, and only this file needs to see those states' members.
#include "app/dialog.hpp"

#include "zelvan/base/large_one_of_impl.hpp"

namespace zelvan::studio {

Dialog::Dialog() = default;
Dialog::Dialog(const Dialog&) = default;
Dialog::Dialog(Dialog&&) noexcept = default;
Dialog& Dialog::operator=(const Dialog&) = default;
Dialog& Dialog::operator=(Dialog&&) noexcept = default;
Dialog::~Dialog() = default;

}  // namespace zelvan::studio
