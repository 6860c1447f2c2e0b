/*
 * Applies the messages that change field values, clocks and the on-air state. Every value is text
 * in app.values under its field's name, and a clock's whole state is such a text too, so a clock
 * command parses it, changes it and writes it back. Handlers that change the title call show_title
 * last, because it redraws and publishes what they have just stored. sync_values and clock_now
 * leave that call to their callers.
 */
#include "playout/update.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <unordered_set>

#include "dialogs.hpp"
#include "ops/notify.hpp"
#include "ops/show.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles {
namespace {

// Two's-complement wrap without signed overflow.
std::int64_t wrapping_add(std::int64_t a, std::int64_t b) {
  return std::int64_t(std::uint64_t(a) + std::uint64_t(b));
}

}  // namespace

std::int32_t utc_offset_minutes(std::int64_t wall_ms) {
  // The offset is looked up for this moment, not for today, so it follows daylight saving time.
  const std::time_t seconds = std::time_t(wall_ms / 1000);
  std::tm local{};
  // A time the system can't convert counts as UTC.
  if (!localtime_r(&seconds, &local)) return 0;
  // tm_gmtoff is in seconds: 19800 gives 330 minutes.
  return std::int32_t(local.tm_gmtoff / 60);
}

std::optional<std::int64_t> whole_number(std::string_view text) {
  text = trim(text);
  // from_chars takes a "-" but no "+"; one sign at most ("+-1" is no number).
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty() || text.front() == '+' || text == "-") return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so "12.5" would read as 12 without the
  // check on the end.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void playout::sync_values(App& app) {
  const auto kinds = app.tmpl.field_kinds();
  std::unordered_set<std::string> names;
  for (const auto& [name, kind] : kinds) names.insert(name);
  // Values of fields that remain are left as they are here, and try_emplace below doesn't
  // overwrite them either, so text already entered survives a template edit.
  std::erase_if(app.values, [&](const auto& entry) { return !names.contains(entry.first); });
  for (auto& [name, text] : app.tmpl.default_values()) app.values.try_emplace(name, std::move(text));
  media::ClockState stopped;
  stopped.tz = utc_offset_minutes(app.clocks.wall_ms());
  for (const auto& [name, kind] : kinds)
    if (kind == media::FieldKind::Clock) app.values.try_emplace(name, stopped.to_value());
}

// A running clock holds the wall time of its start in running_since; elapsed sums up the runs that
// have ended.
void playout::clock_now(App& app, const std::string& field, const ClockCommand& command) {
  const std::int64_t now = std::max<std::int64_t>(app.clocks.wall_ms(), 0);
  const auto found = app.values.find(field);
  media::ClockState state =
      found != app.values.end() ? media::ClockState::parse(found->second) : media::ClockState{};
  state.tz = utc_offset_minutes(now);
  std::visit(Overloaded{
                 [&](ClockCommand::Start) {
                   // A second start keeps the first stamp; a new one would lose the time run so
                   // far.
                   if (!state.running_since) state.running_since = now;
                 },
                 [&](ClockCommand::Stop) {
                   if (!state.running_since) return;
                   // With 5000 elapsed, a start at 10000 and a stop at 12500, elapsed becomes
                   // 7500. If the wall clock was set back meanwhile, the run adds 0 instead of a
                   // negative time.
                   state.elapsed = wrapping_add(state.elapsed, std::max<std::int64_t>(
                                                                   now - *state.running_since, 0));
                   state.running_since.reset();
                 },
                 [&](ClockCommand::Reset) {
                   state.elapsed = 0;
                   // A running clock keeps running after a reset, counting from now.
                   if (state.running_since) state.running_since = now;
                 },
                 [&](ClockCommand::SetLength length) { state.duration = std::max<std::int64_t>(length.ms, 0); },
             },
             command.value);
  app.values[field] = state.to_value();
}

Task handle(App& app, const Message::SetValue& m) {
  app.values[m.field] = m.text;
  show_title(app);
  return {};
}

Task handle(App& app, const Message::StepValue& m) {
  std::int64_t value = 0;
  // Step 0 is the reset: it writes "0" whatever the text was. Any other step counts from 0 when
  // the text is no whole number, so "abc" with +1 becomes "1".
  if (m.step != 0) {
    const auto found = app.values.find(m.field);
    const auto current = found != app.values.end() ? whole_number(found->second) : std::nullopt;
    value = wrapping_add(current.value_or(0), m.step);
  }
  app.values[m.field] = std::to_string(value);
  show_title(app);
  return {};
}

Task handle(App&, const Message::PickImageValue& m) { return dialogs::pick_image_value(m.field); }

Task handle(App& app, const Message::ImageValuePicked& m) {
  // Without a picked file the old value stays and nothing is published.
  if (!m.file) return {};
  app.values[m.field] = media::path_display_text(*m.file);
  show_title(app);
  return {};
}

Task handle(App& app, const Message::ClockControl& m) {
  playout::clock_now(app, m.field, m.command);
  show_title(app);
  return {};
}

// The stamps are written here; the template, the values and `visible` are published after.
Task handle(App& app, const Message::TakeToggle&) {
  app.on_air = !app.on_air;
  app.preview_start.reset();
  const Instant now = app.clocks.monotonic();
  if (app.on_air) {
    // The app's own stamps use the monotonic clock, which a change of the system time can't move;
    // the live state is stamped with wall time below.
    app.taken_in = now;
    app.taken_out.reset();
  } else {
    app.taken_out = now;
  }
  stamp_take(*app.live, app.on_air, app.clocks.wall_ms());
  show_title(app);
  return {};
}

Task handle(App& app, const Message::CopyText& m) {
  notification::notify(app, i18n::t("titles.copied"));
  return ui::clipboard::write(m.text);
}

}  // namespace zelvan::titles
