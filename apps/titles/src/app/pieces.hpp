#pragma once
// The building blocks of the titles panels, so every panel has the same text sizes, paddings
// and button looks. Texts come in translated.
#include <functional>
#include <string>

#include "message.hpp"
#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/element.hpp"

namespace zelvan::titles {
// The state the views read (app.hpp); a view's header needs only its name.
struct App;
}  // namespace zelvan::titles

namespace zelvan::titles::pieces {

using El = ui::Element<Message>;

inline constexpr ui::Color caption_grey = ui::Color::rgb8(138, 144, 160);
inline constexpr ui::Color on_air_red = ui::Color::rgb8(0xE0, 0x30, 0x3A);

// A slider's value as its caption shows it: whole with a step of 1 or more, else two decimals.
std::string slider_value_text(float value, float step);

// "Caption: value" above a slider over [low, high]; each move sends EditLayer with make(value).
El edit_slider(const std::string& caption, float low, float high, const std::function<Edit(float)>& make,
               float value, float step);
El small_button(std::string text, Message message);
El toggle_button(std::string text, bool on, Message message);
El tab(std::string text, bool active, Message message);
El label(std::string text);
El with_tip(El button, std::string tip);

}  // namespace zelvan::titles::pieces
