#pragma once
// The canvas view (zoom and pan), its display toggles and the animation previews.
#include "app.hpp"

namespace zelvan::titles {

inline constexpr float min_zoom = 0.25f;
inline constexpr float max_zoom = 8.0f;

Task handle(App& app, const Message::ViewChanged& m);
Task handle(App& app, const Message::Zoom& m);
Task handle(App& app, const Message::ZoomFit& m);
Task handle(App& app, const Message::ToggleGrid& m);
Task handle(App& app, const Message::ToggleSnap& m);
Task handle(App& app, const Message::ToggleSafeArea& m);
Task handle(App& app, const Message::PreviewIn& m);
Task handle(App& app, const Message::PreviewOut& m);

}  // namespace zelvan::titles
