#include "app/remote/api.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace zelvan::studio::remote {
namespace {

// What a function name makes of the input number i and the slot number v.
using Build = Action (*)(std::uint64_t i, std::optional<std::uint64_t> v);

struct Function {
  std::string_view name;
  Build build;
};

constexpr std::array<Function, 33> functions{{
    {"cut", [](auto, auto) { return Action(Action::Cut{}); }},
    {"fade", [](auto, auto) { return Action(Action::Auto{}); }},
    {"auto", [](auto, auto) { return Action(Action::Auto{}); }},
    {"transition", [](auto, auto) { return Action(Action::Auto{}); }},
    {"ftb", [](auto, auto) { return Action(Action::FadeToBlack{}); }},
    {"fadetoblack", [](auto, auto) { return Action(Action::FadeToBlack{}); }},
    {"previewinput", [](std::uint64_t i, auto) { return Action(Action::Preview{i}); }},
    {"cutdirect", [](std::uint64_t i, auto) { return Action(Action::QuickPlay{i}); }},
    {"quickplay", [](std::uint64_t i, auto) { return Action(Action::QuickPlay{i}); }},
    {"overlayinput", [](std::uint64_t i, std::optional<std::uint64_t> v) { return Action(Action::OverlayToggle{v.value_or(1), i}); }},
    {"overlayin", [](std::uint64_t i, std::optional<std::uint64_t> v) { return Action(Action::OverlayToggle{v.value_or(1), i}); }},
    {"overlayinputout", [](auto, std::optional<std::uint64_t> v) { return Action(Action::OverlayOff{v.value_or(1)}); }},
    {"overlayoff", [](auto, std::optional<std::uint64_t> v) { return Action(Action::OverlayOff{v.value_or(1)}); }},
    {"stinger", [](std::uint64_t i, std::optional<std::uint64_t> v) { return Action(Action::Stinger{v.value_or(i)}); }},
    {"record", [](auto, auto) { return Action(Action::ToggleRecord{}); }},
    {"startstoprecording", [](auto, auto) { return Action(Action::ToggleRecord{}); }},
    {"stream", [](auto, auto) { return Action(Action::ToggleStream{}); }},
    {"startstopstreaming", [](auto, auto) { return Action(Action::ToggleStream{}); }},
    {"dazeraredid", [](auto, auto) { return Action(Action::ToggleDazerAredid{}); }},
    {"startstopdazeraredid", [](auto, auto) { return Action(Action::ToggleDazerAredid{}); }},
    {"next", [](std::uint64_t i, auto) { return Action(Action::NextItem{i}); }},
    {"nextitem", [](std::uint64_t i, auto) { return Action(Action::NextItem{i}); }},
    {"nextpicture", [](std::uint64_t i, auto) { return Action(Action::NextItem{i}); }},
    {"previous", [](std::uint64_t i, auto) { return Action(Action::PreviousItem{i}); }},
    {"previousitem", [](std::uint64_t i, auto) { return Action(Action::PreviousItem{i}); }},
    {"previouspicture", [](std::uint64_t i, auto) { return Action(Action::PreviousItem{i}); }},
    {"play", [](std::uint64_t i, auto) { return Action(Action::Play{i}); }},
    {"pause", [](std::uint64_t i, auto) { return Action(Action::Pause{i}); }},
    {"restart", [](std::uint64_t i, auto) { return Action(Action::Restart{i}); }},
    {"mute", [](std::uint64_t i, auto) { return Action(Action::ToggleMute{i}); }},
    {"audio", [](std::uint64_t i, auto) { return Action(Action::ToggleMute{i}); }},
    {"mastermute", [](auto, auto) { return Action(Action::MasterMute{}); }},
    {"cleardrawing", [](auto, auto) { return Action(Action::ClearDrawing{}); }},
}};

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return out;
}

}  // namespace

std::optional<Action> api_action(const ApiQuery& query) {
  if (!query.function) return std::nullopt;
  const std::string name = ascii_lower(*query.function);
  const auto found = std::find_if(functions.begin(), functions.end(), [&](const Function& f) { return f.name == name; });
  if (found == functions.end()) return std::nullopt;
  const std::uint64_t input = query.input.value_or(0) == 0 ? 1 : *query.input;
  const std::optional<std::uint64_t> slot = query.value ? parse_count(*query.value) : std::nullopt;
  return found->build(input, slot);
}

}  // namespace zelvan::studio::remote
