#pragma once
// Builders of the inputs that draw titles: data-title cards and live templates, built in place,
// and template files, built on the input's builder thread; each starts the threads it needs.
#include <memory>

#include "zelvan/media/input.hpp"

namespace zelvan::media {

// A transparent picture now, then a thread that polls the URL for the card's texts.
Status build_data_title(const std::shared_ptr<InputRuntime>& input, const SourceKind::DataTitle& kind);
// The template drawn once; a render thread while it enters or shows a ticker or clock.
Status build_template(const std::shared_ptr<InputRuntime>& input, const SourceKind::Template& kind);
// A transparent picture now, then a poll thread and a render thread following the title on air.
Status build_template_live(const std::shared_ptr<InputRuntime>& input, const SourceKind::TemplateLive& kind);

// A fully transparent picture of the input's size as the latest picture.
void show_nothing(InputRuntime& input);

}  // namespace zelvan::media
