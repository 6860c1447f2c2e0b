#pragma once
// The ten built-in templates a new title starts from, each with its translation key
// ("titles.preset.lower_third", …); a template's name is its key's English text.
// The first is also Template::default_template().
#include <string>
#include <utility>
#include <vector>

#include "zelvan/media/template.hpp"

namespace zelvan::media {

// A freshly built list of (translation key, template) on every call; the caller owns it.
std::vector<std::pair<std::string, Template>> presets();

}  // namespace zelvan::media
