#pragma once
// The five tabs of the edit-input dialog, each a pure view of the dialog's copy that reports
// every change as one `EditChanged`, and the pieces they share.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/edit_input/apply.hpp"
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::dialogs {

pieces::El edit_general(const Studio& studio, const Dialog::EditInput& dialog);
pieces::El edit_picture(const Effects& effects);
pieces::El edit_sound(const AudioFx& fx, std::uint8_t buses);
pieces::El edit_layers(const Studio& studio, const InputConfig& draft);
pieces::El edit_triggers(const Triggers& triggers, const PendingTrigger& pending);

inline Message edited(EditField field) { return Message::EditChanged{std::move(field)}; }

// A labelled slider: the key's text at size 12 and `value_text` at size 11 in label grey over
// a slider of height 16 showing `value` held inside min..max; a move sends `on_change(v)`.
struct SliderSpec {
  std::string_view key;
  std::string value_text;
  float min = 0, max = 1, step = 0.01f;
  float value = 0;
};
pieces::El slider_block(SliderSpec spec, std::function<Message(float)> on_change);

// The names other inputs may be drawn from: every listed input in order, except those named
// like the copy now and those that bring sound only.
std::vector<std::string> picture_sources(const Studio& studio, const InputConfig& draft);

// A choice button at size `text_size`, inset 5/10, blue while `lit`.
pieces::El choice_button(std::string label, bool lit, Message message, float text_size = 12);

}  // namespace zelvan::studio::dialogs
