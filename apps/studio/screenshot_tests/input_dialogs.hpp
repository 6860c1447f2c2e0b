#pragma once
// Scenes of the add-input and edit-input dialogs over the main window.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness.hpp"

namespace zelvan::studio::testing {

// (case name, scene) pairs in the order they are grabbed.
std::vector<std::pair<const char*, std::function<void(Harness&)>>> input_dialog_scenes();

}  // namespace zelvan::studio::testing
