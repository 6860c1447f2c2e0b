#include "app/tick.hpp"

#include <chrono>

#include "app/log_text.hpp"
#include "app/midi/events.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::studio {
namespace {
using namespace std::chrono_literals;
constexpr auto blocked_after = 500ms;
}  // namespace

ui::Task<Message> handle(Studio& s, const Message::Tick&) {
  const auto now = s.now();
  if (const auto gap = now - s.last_tick; gap > blocked_after)
    logger("zelvan_studio")->warn("UI was blocked for {}", duration_text(gap));
  s.last_tick = now;
  ++s.ticks;
  s.refresh();
  s.refresh_remote_url();
  auto task = s.run_script();
  // The actions of bound MIDI events run through Studio::execute once it exists; until then
  // an event only shows as `last_midi` or completes a learning.
  (void)midi::take_midi_events(s);
  return task;
}

}  // namespace zelvan::studio
