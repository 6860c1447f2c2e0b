#include "app/inputs/tile_text.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>

namespace zelvan::studio::inputs {

namespace {

constexpr float tolerance = 0.001f;

bool effects_neutral(const Effects& e) {
  const bool cropped = std::ranges::any_of(e.view.crop, [](float side) { return side > tolerance; });
  return !cropped && std::abs(e.view.zoom - 1.0f) < tolerance && std::abs(e.view.x - 0.5f) < tolerance &&
         std::abs(e.view.y - 0.5f) < tolerance && !e.color.enabled && !e.lut && e.blur <= 0.5f &&
         !e.chroma.enabled;
}

}  // namespace

std::string status_marks(const InputConfig& config) {
  std::string marks;
  if (!effects_neutral(config.effects)) {
    marks += "✨";
    if (config.effects.chroma.enabled) marks += "🟩";
  }
  if (!config.layers.empty()) marks += "▣";
  const Triggers& t = config.triggers;
  if (!t.on_live.empty() || !t.on_off.empty() || !t.on_end.empty()) marks += "⚡";
  if (config.dazeraredid) marks += "◎";
  return marks;
}

std::string remaining_time(const std::optional<MediaInput::Position>& position) {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  std::int64_t left = 0;
  if (position && position->second > position->first)
    left = duration_cast<seconds>(position->second - position->first).count();
  return fmt::format("{:02}:{:02}:{:02}", left / 3600, left / 60 % 60, left % 60);
}

float played_fraction(const std::optional<MediaInput::Position>& position) {
  if (!position || position->second.count() <= 0) return 0.0f;
  const double done = std::chrono::duration<double>(position->first).count() /
                      std::chrono::duration<double>(position->second).count();
  return float(std::clamp(done, 0.0, 1.0));
}

}  // namespace zelvan::studio::inputs
