#pragma once
// The entry of every enumeration pick list of the titles panels: a value and its translated
// name. The current entry is built in the same view as the list, from the current value and its
// translated name, so it equals exactly one entry and that entry shows as chosen.
#include <string>

namespace zelvan::titles {

template <class T>
struct Choice {
  T value;
  std::string label;
  friend bool operator==(const Choice&, const Choice&) = default;
};

}  // namespace zelvan::titles
