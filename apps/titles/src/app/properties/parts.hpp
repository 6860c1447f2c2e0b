#pragma once
// What the blocks of the Layer tab share: the message of one edit, the panel's text fields, and
// the kind blocks that properties.cpp puts together.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "app.hpp"
#include "pieces.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::properties {

using pieces::El;

inline Message edit_layer(Edit edit) { return Message::EditLayer{std::move(edit)}; }

// The constructor of a text field's message for an edit whose payload is the text.
template <class TextEdit>
Message text_edit(const std::string& text) {
  return edit_layer(TextEdit{text});
}

// A one-line field at the panels' text size, sending `make(text)` on every edit.
template <class F>
ui::TextInput<Message> text_field(std::string placeholder, std::string value, F make) {
  return ui::text_input<Message>(std::move(placeholder), std::move(value)).size(12).on_input(make);
}

// A caption above the field it names.
El captioned(std::string caption, El field);

// The field-name block of the kinds that have a field; `placeholder_key` says what an empty
// name means for the kind.
El field_block(const std::string& field, std::string_view placeholder_key);

// Three toggles for the start, centre and end values of an alignment, the current one on,
// wrapping when the panel is narrow; `make` builds the edit of each.
El align_toggles(const std::array<std::string_view, 3>& keys, media::Align current,
                 Edit (*make)(media::Align));

// The horizontal alignment of a Text or Clock layer.
El align_row(media::Align current);

// The kind-specific blocks (the clock's in clock.cpp, the others in properties.cpp).
El clock_block(const App& app, const media::Layer& layer, const media::kind::Clock& clock);

}  // namespace zelvan::titles::properties
