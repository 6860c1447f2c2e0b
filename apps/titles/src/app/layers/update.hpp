#pragma once
// The handlers that change the layers of the template: adding, replacing an image, deleting,
// reordering, hiding, selecting, moving and resizing, aligning, duplicating, copy and paste.
#include <optional>
#include <string_view>

#include "app.hpp"

namespace zelvan::titles {

// update.cpp
Task handle(App& app, const Message::Select& m);
Task handle(App& app, const Message::AddText& m);
Task handle(App& app, const Message::AddRect& m);
Task handle(App& app, const Message::AddTicker& m);
Task handle(App& app, const Message::AddClock& m);
Task handle(App& app, const Message::AddImage& m);
Task handle(App& app, const Message::ChangeImage& m);
Task handle(App& app, const Message::ImagePicked& m);
Task handle(App& app, const Message::DeleteLayer& m);
Task handle(App& app, const Message::RaiseLayer& m);
Task handle(App& app, const Message::LowerLayer& m);
Task handle(App& app, const Message::ToggleVisible& m);
Task handle(App& app, const Message::Duplicate& m);
// bounds.cpp
Task handle(App& app, const Message::Dragged& m);
Task handle(App& app, const Message::BoundsText& m);
Task handle(App& app, const Message::Align& m);
// clipboard.cpp
Task handle(App& app, const Message::Copy& m);
Task handle(App& app, const Message::Paste& m);
Task handle(App& app, const Message::PasteText& m);

namespace layers {
// A bounds value as typed: decimal with optional sign, fraction and exponent, white space
// around allowed; none for anything else, for infinities and NaN, and for numbers out of range.
std::optional<float> read_bound(std::string_view text);

// Adds the layer on top, selected, undoably. A template already at media::max_template_layers
// takes no more: the layer is refused with a notification.
void add_layer(App& app, media::Layer layer);
// Adds a copy of the layer, moved a little and named as a copy.
void paste_layer(App& app, media::Layer layer);
}  // namespace layers

}  // namespace zelvan::titles
