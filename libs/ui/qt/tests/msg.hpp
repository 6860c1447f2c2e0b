#pragma once
// The message the tests' views send: a name and a value. Free of Qt, for the tests of element
// trees; surface.hpp records these from widgets.
#include <ostream>
#include <string>
#include <vector>

#include "zelvan/ui/element.hpp"

namespace zelvan::ui::testing {

struct Msg {
  std::string name;
  int value = 0;
  friend bool operator==(const Msg&, const Msg&) = default;
  // How a failed expectation shows it.
  friend void PrintTo(const Msg& m, std::ostream* out) { *out << '{' << m.name << ", " << m.value << '}'; }
};
using Msgs = std::vector<Msg>;
using El = Element<Msg>;

}  // namespace zelvan::ui::testing
