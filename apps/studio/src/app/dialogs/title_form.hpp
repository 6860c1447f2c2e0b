#pragma once
// Pieces the dialogs share: the small grey hint text, and the form that composes a simple title
// (headline, second line, layout, accent) for the add-input and edit-input dialogs, with the
// change it reports applied to a title.
#include <functional>
#include <string_view>

#include "app/message.hpp"
#include "app/pieces.hpp"
#include "zelvan/media/title_card.hpp"

namespace zelvan::studio::dialogs {

// The key's text at size 12 in label grey.
pieces::El label(std::string_view key);

// The form for `title`; every edit is sent as `on_change(field)`. It never changes the title.
pieces::El title_editor(const media::TitleSpec& title, const std::function<Message(TitleField)>& on_change);

// Sets exactly the field the change names.
void apply_title(media::TitleSpec& title, const TitleField& field);

}  // namespace zelvan::studio::dialogs
