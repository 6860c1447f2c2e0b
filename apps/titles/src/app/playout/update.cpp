#include "playout/update.hpp"

#include <ctime>
#include <unordered_set>

#include "dialogs.hpp"

namespace zelvan::titles {

std::int32_t utc_offset_minutes(std::int64_t wall_ms) {
  const std::time_t seconds = std::time_t(wall_ms / 1000);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return std::int32_t(local.tm_gmtoff / 60);
}

void App::sync_values() {
  const auto kinds = tmpl.field_kinds();
  std::unordered_set<std::string> names;
  for (const auto& [name, kind] : kinds) names.insert(name);
  std::erase_if(values, [&](const auto& entry) { return !names.contains(entry.first); });
  for (auto& [name, text] : tmpl.default_values()) values.try_emplace(name, std::move(text));
  media::ClockState stopped;
  stopped.tz = utc_offset_minutes(clocks.wall_ms());
  for (const auto& [name, kind] : kinds)
    if (kind == media::FieldKind::Clock) values.try_emplace(name, stopped.to_value());
}

Task handle(App&, const msg::PickImageValue& m) { return dialogs::pick_image_value(m.field); }

// The stamps are written here; App::update publishes the template, the values and `visible`.
Task handle(App& app, const msg::TakeToggle&) {
  app.on_air = !app.on_air;
  app.preview_start.reset();
  const Instant now = app.clocks.monotonic();
  if (app.on_air) {
    app.taken_in = now;
    app.taken_out.reset();
  } else {
    app.taken_out = now;
  }
  stamp_take(*app.live, app.on_air, app.clocks.wall_ms());
  return {};
}

}  // namespace zelvan::titles
