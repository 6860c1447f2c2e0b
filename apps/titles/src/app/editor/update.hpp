#pragma once
// The canvas view (zoom and pan), its display toggles, the animation previews and the animation
// timer.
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
// Ends a take-out once its exit has played and a preview after its tail, and draws the moving
// picture.
Task handle(App& app, const Message::Tick& m);

}  // namespace zelvan::titles
