// Scripted actions (shortcuts, MIDI bindings, the remote control, triggers) become the message
// a button would send. Input numbers are positions in the engine's own list, read now, so an
// input added since the last refresh already counts.
#include <cstddef>
#include <optional>

#include "app/studio.hpp"
#include "zelvan/base/overloaded.hpp"

namespace zelvan::studio {
namespace {

// Slot and stinger numbers count from 1; 0 is taken as the first.
std::size_t slot_index(std::uint64_t n) { return n == 0 ? 0 : static_cast<std::size_t>(n - 1); }

std::optional<Message> message_of(const Action& action, const std::vector<InputInfo>& inputs) {
  using A = Action;
  using M = Message;
  const auto id = [&](std::uint64_t n) -> std::optional<std::uint64_t> {
    if (n == 0 || n > inputs.size()) return std::nullopt;
    return inputs[n - 1].id;
  };
  const auto with_input = [&](std::uint64_t n, auto make) -> std::optional<Message> {
    if (auto found = id(n)) return make(*found);
    return std::nullopt;
  };
  return action.visit(Overloaded{
      [](const A::Cut&) -> std::optional<Message> { return M::Cut{}; },
      [](const A::Auto&) -> std::optional<Message> { return M::Auto{}; },
      [](const A::FadeToBlack&) -> std::optional<Message> { return M::Ftb{}; },
      [&](const A::Preview& a) { return with_input(a.n, [](std::uint64_t i) { return M(M::Preview{i}); }); },
      [&](const A::QuickPlay& a) { return with_input(a.n, [](std::uint64_t i) { return M(M::QuickPlay{i}); }); },
      [&](const A::OverlayToggle& a) {
        return with_input(a.input, [&](std::uint64_t i) { return M(M::Overlay{slot_index(a.slot), i}); });
      },
      [](const A::OverlayOff& a) -> std::optional<Message> { return M::OverlayOff{slot_index(a.slot)}; },
      [](const A::Stinger& a) -> std::optional<Message> { return M::Stinger{slot_index(a.n)}; },
      [](const A::ToggleRecord&) -> std::optional<Message> { return M::ToggleRecord{}; },
      [](const A::ToggleStream&) -> std::optional<Message> { return M::ToggleStream{}; },
      [](const A::ToggleDazerAredid&) -> std::optional<Message> { return M::ToggleDazerAredid{}; },
      [&](const A::NextItem& a) { return with_input(a.n, [](std::uint64_t i) { return M(M::Step{i, 1}); }); },
      [&](const A::PreviousItem& a) { return with_input(a.n, [](std::uint64_t i) { return M(M::Step{i, -1}); }); },
      [&](const A::Play& a) { return with_input(a.n, [](std::uint64_t i) { return M(M::Play{i}); }); },
      [&](const A::Pause& a) { return with_input(a.n, [](std::uint64_t i) { return M(M::Pause{i}); }); },
      [&](const A::Restart& a) { return with_input(a.n, [](std::uint64_t i) { return M(M::Restart{i}); }); },
      [&](const A::ToggleMute& a) { return with_input(a.n, [](std::uint64_t i) { return M(M::Mute{i}); }); },
      [](const A::MasterMute&) -> std::optional<Message> { return M::MasterMute{}; },
      [](const A::ClearDrawing&) -> std::optional<Message> { return M::ClearDrawing{}; },
  });
}

}  // namespace

ui::Task<Message> execute(Studio& s, const Action& action) {
  auto message = message_of(action, s.engine->inputs());
  if (!message) return {};
  return update(s, std::move(*message));
}

}  // namespace zelvan::studio
