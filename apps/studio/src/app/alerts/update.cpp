#include "app/alerts/update.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/alerts/state_document.hpp"
#include "app/ops/notify.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio::alerts {

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t every_nth_tick = 15;
constexpr float sound_above = 0.003f;
constexpr float clip_from = 0.99f;
constexpr auto silence_after = 8s;

struct Raised {
  std::string key;
  std::string text;
};

bool unreceived(const OutputInfo& o) { return o.status.kind == media::OutputStatus::Live && !o.status.received; }

// A stream that was not received at the last evaluation and is again now is worth a word: its
// alert only disappears.
void tell_received_again(Studio& s) {
  std::vector<std::uint64_t> now_unreceived;
  bool back = false;
  for (const auto& o : s.outputs) {
    if (unreceived(o)) now_unreceived.push_back(o.id);
    else if (o.status.kind == media::OutputStatus::Live && std::ranges::find(s.unreceived_streams, o.id) != s.unreceived_streams.end())
      back = true;
  }
  s.unreceived_streams = std::move(now_unreceived);
  if (back) notify(s, i18n::t("studio.alert.stream_received"));
}

const InputInfo* first_failing_input(const Studio& s) {
  const auto found = std::ranges::find_if(s.inputs, [](const InputInfo& i) { return i.error.has_value(); });
  return found == s.inputs.end() ? nullptr : &*found;
}

std::vector<Raised> conditions(Studio& s, TimePoint now) {
  // Per-input recordings and the extra outputs are not the show.
  const bool on_air = s.recording.has_value() || !s.streams.empty();
  const float peak = nan_max(s.engine_state.master_level.first, s.engine_state.master_level.second);
  if (peak > sound_above) s.last_sound = now;

  std::vector<Raised> raised;
  if (on_air && now - s.last_sound > silence_after) raised.push_back({"silence", i18n::t("studio.alert.silence")});
  if (peak >= clip_from) raised.push_back({"clip", i18n::t("studio.alert.clipping")});
  if (on_air && s.engine_state.ftb) raised.push_back({"ftb", i18n::t("studio.alert.ftb")});
  // Late frames seen off air are taken as reported, so they never raise the alert later.
  if (on_air && s.stats.late_frames > s.late_reported) raised.push_back({"late", i18n::t("studio.alert.late_frames")});
  s.late_reported = s.stats.late_frames;
  if (std::ranges::any_of(s.outputs, [](const OutputInfo& o) { return o.status.kind == media::OutputStatus::Failed; }))
    raised.push_back({"output", i18n::t("studio.alert.output_failed")});
  if (std::ranges::any_of(s.outputs, unreceived)) raised.push_back({"stream", i18n::t("studio.alert.stream_unreceived")});
  if (s.record_failure) raised.push_back({"record", *s.record_failure});
  if (const InputInfo* input = first_failing_input(s))
    raised.push_back({"input", i18n::tf("studio.alert.input_error", {{"name", input->config.name}})});
  return raised;
}

}  // namespace

void evaluate(Studio& s) {
  const TimePoint now = studio::now(s);
  std::vector<Alert> next;
  for (auto& [key, text] : conditions(s, now)) {
    const auto held = std::ranges::find(s.alerts, key, &Alert::key);
    next.push_back({std::move(key), std::move(text), held != s.alerts.end() ? held->since : now});
  }
  if (next.size() > s.alerts.size() && s.side_panel != SidePanel::Alerts) notify(s, "⚠ " + next.back().text);
  s.alerts = std::move(next);
  tell_received_again(s);
}

void refresh(Studio& s) {
  if (s.ticks % every_nth_tick != 0) return;
  evaluate(s);
  if (s.remote) publish_state(s);
}

}  // namespace zelvan::studio::alerts
