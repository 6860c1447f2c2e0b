#pragma once
// The centre panel: template name, canvas toolbar, canvas, presets, help and notification.
#include <string>

#include "pieces.hpp"

namespace zelvan::titles::editor {

// "80%": the zoom as a whole percentage.
std::string zoom_text(float zoom);

pieces::El centre_panel(const App& app);

}  // namespace zelvan::titles::editor
