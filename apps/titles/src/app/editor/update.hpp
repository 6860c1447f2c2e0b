#pragma once
// The canvas view (zoom and pan), its display toggles and the animation previews.
#include "app.hpp"

namespace zelvan::titles {

inline constexpr float min_zoom = 0.25f;
inline constexpr float max_zoom = 8.0f;

Task handle(App& app, const msg::ViewChanged& m);
Task handle(App& app, const msg::Zoom& m);
Task handle(App& app, const msg::ZoomFit& m);
Task handle(App& app, const msg::ToggleGrid& m);
Task handle(App& app, const msg::ToggleSnap& m);
Task handle(App& app, const msg::ToggleSafeArea& m);
Task handle(App& app, const msg::PreviewIn& m);
Task handle(App& app, const msg::PreviewOut& m);

}  // namespace zelvan::titles
