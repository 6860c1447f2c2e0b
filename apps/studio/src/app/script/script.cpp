#include "app/script/script.hpp"

#include <charconv>
#include <limits>
#include <map>
#include <tuple>

#include "app/studio.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

constexpr auto step_gap = 2s;
constexpr std::uint64_t default_wait_seconds = 5;

// The words whose message does not depend on the state.
const std::map<std::string_view, Message>& fixed_words() {
  static const std::map<std::string_view, Message> words{
      {"cut", Message::Cut{}},
      {"auto", Message::Auto{}},
      {"camera", Message::AddKindChosen{AddKind::Camera}},
      {"mic", Message::AddKindChosen{AddKind::Microphone}},
      {"open_add", Message::OpenAddInput{}},
      {"close", Message::CloseDialog{}},
      {"settings", Message::OpenSettings{}},
      {"stab_outputs", Message::SettingsTabChosen{SettingsTab::Outputs}},
      {"stab_stingers", Message::SettingsTabChosen{SettingsTab::Stingers}},
      {"stab_remote", Message::SettingsTabChosen{SettingsTab::Remote}},
      {"stab_shortcuts", Message::SettingsTabChosen{SettingsTab::Shortcuts}},
      {"tab_picture", Message::EditTabChosen{EditTab::Picture}},
      {"tab_sound", Message::EditTabChosen{EditTab::Sound}},
      {"tab_layers", Message::EditTabChosen{EditTab::Layers}},
      {"tab_triggers", Message::EditTabChosen{EditTab::Triggers}},
      {"side_buses", Message::SidePanel{SidePanel::Buses}},
      {"side_scopes", Message::SidePanel{SidePanel::Scopes}},
      {"side_alerts", Message::SidePanel{SidePanel::Alerts}},
      {"headphones", Message::Headphones{true}},
      {"record", Message::ToggleRecord{}},
      {"stream", Message::ToggleStream{}},
      {"dazeraredid", Message::ToggleDazerAredid{}},
      {"livelan", Message::ToggleExtra{Extra::LiveLan}},
      {"window_program", Message::OpenWindow{OutWindow::Program}},
      {"window_multiview", Message::OpenWindow{OutWindow::MultiView}},
  };
  return words;
}

std::string done_line(const Studio& s) {
  std::vector<std::tuple<std::string, bool, Levels>> rows;
  rows.reserve(s.inputs.size());
  for (const auto& input : s.inputs) rows.emplace_back(input.config.name, input.has_audio, input.level);
  return debug_text(rows);
}

}  // namespace

std::vector<std::string> parse_script(std::string_view text) {
  std::vector<std::string> steps;
  if (!utf8::valid(text)) return steps;
  while (true) {
    const auto end = text.find(';');
    if (const auto step = trim(text.substr(0, end)); !step.empty()) steps.emplace_back(step);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return steps;
}

bool is_script_word(std::string_view step) {
  return fixed_words().contains(step) || step == "first_device" || step == "edit_first" || step == "preview_last";
}

std::optional<Message> script_message(const Studio& s, std::string_view step) {
  if (const auto found = fixed_words().find(step); found != fixed_words().end()) return found->second;
  if (step == "first_device") {
    const auto* add = s.dialog ? s.dialog->get_if<Dialog::AddInput>() : nullptr;
    if (!add || add->devices.empty()) return std::nullopt;
    return Message::AddDevice{add->devices.front()};
  }
  if (step == "edit_first") {
    if (s.inputs.empty()) return std::nullopt;
    return Message::Edit{s.inputs.front().id};
  }
  if (step == "preview_last") {
    if (s.inputs.empty()) return std::nullopt;
    return Message::Preview{s.inputs.back().id};
  }
  return std::nullopt;
}

std::uint64_t wait_seconds(std::string_view step) {
  std::string_view number = step.substr(std::min<std::size_t>(4, step.size()));
  if (number.starts_with('+')) number.remove_prefix(1);
  std::uint64_t seconds = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), seconds);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return default_wait_seconds;
  return seconds;
}

std::chrono::steady_clock::time_point saturating_add(std::chrono::steady_clock::time_point now,
                                                     std::uint64_t seconds) {
  using Clock = std::chrono::steady_clock;
  const auto room = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now).count();
  if (room < 0 || seconds >= static_cast<std::uint64_t>(room)) return Clock::time_point::max();
  return now + std::chrono::seconds(seconds);
}

ui::Task<Message> run_script(Studio& s) {
  const auto now = studio::now(s);
  if (s.script.empty() || now < s.script_due) return {};
  const std::string step = std::move(s.script.front());
  s.script.erase(s.script.begin());
  const auto log = logger("zelvan_studio");
  log->info(fmt::format("script step: {}", step));
  s.script_due = now + step_gap;

  if (is_script_word(step)) {
    auto message = script_message(s, step);
    return message ? update(s, std::move(*message)) : ui::Task<Message>{};
  }
  if (step == "quit") {
    if (log->should_log(spdlog::level::info)) log->info(fmt::format("script done: inputs={}", done_line(s)));
    return update(s, Message::QuitConfirmed{});
  }
  if (step.starts_with("wait")) {
    s.script_due = saturating_add(now, wait_seconds(step));
    return {};
  }
  log->warn(fmt::format("unknown script step {}", step));
  return {};
}

}  // namespace zelvan::studio
