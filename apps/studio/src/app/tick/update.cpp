#include "app/tick/update.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/log_text.hpp"
#include "app/midi/events.hpp"
#include "app/ops/quit.hpp"
#include "app/ops/refresh.hpp"
#include "app/ops/remote.hpp"
#include "app/outputs/update.hpp"
#include "app/script/script.hpp"
#include "app/switcher/update.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::studio {
namespace {
using namespace std::chrono_literals;
constexpr auto blocked_after = 500ms;

const std::vector<Action>& triggers_for(const Triggers& triggers, EngineEventKind kind) {
  switch (kind) {
    case EngineEventKind::Live: return triggers.on_live;
    case EngineEventKind::Off: return triggers.on_off;
    case EngineEventKind::End: break;
  }
  return triggers.on_end;
}

// The engine's went-live, went-off and media-ended events run the input's trigger actions;
// events of inputs removed meanwhile are dropped.
void run_triggers(Studio& s, std::vector<ui::Task<Message>>& tasks) {
  for (const auto& event : s.engine->take_events()) {
    const auto input = std::ranges::find(s.inputs, event.input, &InputInfo::id);
    if (input == s.inputs.end()) continue;
    // A copy: an action may change the input list.
    const auto actions = triggers_for(input->config.triggers, event.kind);
    for (const auto& action : actions) tasks.push_back(execute(s, action));
  }
}

}  // namespace

ui::Task<Message> handle(Studio& s, const Message::Tick&) {
  const auto now = studio::now(s);
  if (const auto gap = now - s.last_tick; gap > blocked_after)
    logger("zelvan_studio")->warn(fmt::format("UI was blocked for {}", duration_text(gap)));
  s.last_tick = now;
  ++s.ticks;
  refresh(s);
  refresh_remote_url(s);
  outputs::report_finished(s);
  std::vector<ui::Task<Message>> tasks;
  tasks.push_back(run_script(s));
  if (s.remote)
    for (const auto& action : s.remote->actions->drain()) tasks.push_back(execute(s, action));
  for (const auto& action : midi::take_midi_events(s)) tasks.push_back(execute(s, action));
  run_triggers(s, tasks);
  tasks.push_back(quit::end_when_outputs_finished(s));
  return ui::Task<Message>::batch(std::move(tasks));
}

}  // namespace zelvan::studio
