#include "app/ops/quit.hpp"

#include <algorithm>
#include <chrono>

namespace zelvan::studio::quit {
namespace {

using namespace std::chrono_literals;

// An output forces its own stop after 5 s; this leaves room for that and a little more.
constexpr auto longest_wait = 8s;

bool any_output_finishing(const Studio& s) {
  return std::ranges::any_of(s.engine->outputs(), [](const OutputInfo& o) {
    return o.status.active() || o.status.kind == media::OutputStatus::Stopping;
  });
}

}  // namespace

ui::Task<Message> end_program(Studio& s) {
  for (const auto& output : s.engine->outputs())
    if (output.status.active()) s.engine->stop_output(output.id);
  s.recording.reset();
  s.streams.clear();
  s.dazeraredid.clear();
  s.extras.clear();
  s.dialog.reset();
  if (!any_output_finishing(s)) return ui::exit();
  if (!s.quit_by) s.quit_by = now(s) + longest_wait;
  return {};
}

ui::Task<Message> end_when_outputs_finished(Studio& s) {
  if (!s.quit_by) return {};
  if (now(s) < *s.quit_by && any_output_finishing(s)) return {};
  return ui::exit();
}

}  // namespace zelvan::studio::quit
