#pragma once
// The start values of a new layer of each kind. n counts the layers before adding, of every
// kind, plus one; names and sample texts are in the current language.
#include <cstddef>
#include <filesystem>

#include "zelvan/media/template.hpp"

namespace zelvan::titles::new_layer {

media::Layer text(std::size_t n);
media::Layer rect(std::size_t n);
media::Layer ticker(std::size_t n);
media::Layer clock(std::size_t n);
media::Layer image(const std::filesystem::path& file);

}  // namespace zelvan::titles::new_layer
