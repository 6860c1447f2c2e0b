#pragma once
// The main window: the top bar with the status row, the error banner, the two monitors with the
// transition panel between them, the inputs grid beside the side panel, the bottom bar, and the
// open dialog and the language picker over all of it.
#include <optional>
#include <string>

#include "app/studio.hpp"
#include "app/pieces.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::studio::main_window {

pieces::El view_app(const Studio& studio);

// A labelled picture in a black box framed in `frame` (green for preview, red for program);
// the box keeps its size while there is no picture.
pieces::El monitor(std::string label, const std::optional<ui::ImageHandle>& picture, ui::Color frame);

// The bar across the top: product, status row and the language button.
pieces::El top_bar(const Studio& studio);

// The failure text with its dismiss button; only while the studio holds an error.
pieces::El error_banner(const std::string& error);

}  // namespace zelvan::studio::main_window
