#include "app/audio/strip.hpp"

#include <cmath>
#include <fmt/format.h>
#include <utility>

#include "app/log_text.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::studio::audio {

namespace {

using M = Message;

constexpr std::size_t shortened_from = 10;
constexpr std::size_t shortened_to = 8;
constexpr float silent_at = 0.0001f;
constexpr float fader_top = 1.4f;

}  // namespace

std::string strip_name(std::string_view name) {
  if (first_chars(name, shortened_from - 1).size() == name.size()) return std::string(name);
  return std::string(first_chars(name, shortened_to)) + "…";
}

std::string level_text(float volume) {
  if (!(volume > silent_at)) return "-∞ dB";
  return fmt::format("{:+.0f} dB", 40.0f * std::log10(volume));
}

pieces::El fader_and_meters(float volume, std::function<Message(float)> on_change, Levels levels, float thickness,
                            float spacing) {
  return ui::row<M>(
             ui::vertical_slider<M>(0.0f, fader_top, clamp_or_low(volume, 0.0f, fader_top), std::move(on_change))
                 .step(0.01f)
                 .width(16),
             ui::progress_bar(0, 1, clamp_or_low(levels.first, 0.0f, 1.0f)).vertical(thickness),
             ui::progress_bar(0, 1, clamp_or_low(levels.second, 0.0f, 1.0f)).vertical(thickness))
      .spacing(spacing)
      .height(ui::Fill);
}

ui::Button<Message> toggle(std::string label, float size, ui::Padding inset, ui::Color color, bool lit,
                           Message message) {
  return ui::button<M>(ui::text(std::move(label)).size(size))
      .padding(inset)
      .style(pieces::active_style(color, lit))
      .on_press(std::move(message));
}

}  // namespace zelvan::studio::audio
