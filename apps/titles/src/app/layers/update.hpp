#pragma once
// The handlers that change the layers of the template: adding, replacing an image, deleting,
// reordering, hiding, selecting, moving and resizing, aligning, duplicating, copy and paste.
#include <optional>
#include <string_view>

#include "app.hpp"

namespace zelvan::titles {

// update.cpp
Task handle(App& app, const msg::Select& m);
Task handle(App& app, const msg::AddText& m);
Task handle(App& app, const msg::AddRect& m);
Task handle(App& app, const msg::AddTicker& m);
Task handle(App& app, const msg::AddClock& m);
Task handle(App& app, const msg::AddImage& m);
Task handle(App& app, const msg::ChangeImage& m);
Task handle(App& app, const msg::ImagePicked& m);
Task handle(App& app, const msg::DeleteLayer& m);
Task handle(App& app, const msg::RaiseLayer& m);
Task handle(App& app, const msg::LowerLayer& m);
Task handle(App& app, const msg::ToggleVisible& m);
Task handle(App& app, const msg::Duplicate& m);
// bounds.cpp
Task handle(App& app, const msg::Dragged& m);
Task handle(App& app, const msg::BoundsText& m);
Task handle(App& app, const msg::Align& m);
// clipboard.cpp
Task handle(App& app, const msg::Copy& m);
Task handle(App& app, const msg::Paste& m);
Task handle(App& app, const msg::PasteText& m);

namespace layers {
// A bounds value as typed: decimal with optional sign, fraction and exponent, white space
// around allowed; none for anything else, for infinities and NaN, and for numbers out of range.
std::optional<float> read_bound(std::string_view text);
}  // namespace layers

}  // namespace zelvan::titles
