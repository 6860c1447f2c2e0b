#include "app/outputs/status_area.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio::outputs {
namespace {

using pieces::El;
using M = Message;
using Target = media::OutputTarget;

constexpr ui::Color notification_color = ui::Color::rgb8(208, 212, 220);
constexpr float audible = 0.01f;
constexpr float chip_area_height = 2 * 12 * 1.3f + 4;  // two lines of chips, with room to round

struct ChipLook {
  const char* glyph;
  ui::Color color;
};

std::optional<ChipLook> chip_look(const media::OutputStatus& status) {
  switch (status.kind) {
    case media::OutputStatus::Starting:
    case media::OutputStatus::Stopping:
      return ChipLook{"◌", pieces::amber};
    case media::OutputStatus::Live:
      // Still sending, but nobody receives it: not on air until the receiver is back.
      if (!status.received) return ChipLook{"◌", pieces::amber};
      return ChipLook{"●", pieces::red};
    case media::OutputStatus::Failed:
      return ChipLook{"⚠", pieces::amber};
    case media::OutputStatus::Stopped:
      break;
  }
  return std::nullopt;
}

// A stream is named by its destination, so that two streams to one host read apart.
std::string chip_label(const Studio& s, const OutputInfo& output) {
  return output.target.visit(Overloaded{
      [](const Target::Record&) { return i18n::t("studio.rec_short"); },
      [&](const Target::Stream& t) {
        const auto named = s.stream_names.find(output.id);
        return i18n::t("studio.live_short") + " " +
               std::string(named != s.stream_names.end() ? std::string_view(named->second) : url_host(t.url));
      },
      [](const Target::Hls&) { return std::string("LiveLAN"); },
      [](const Target::VirtualCamera&) { return i18n::t("studio.out.virtual_camera"); },
      [](const Target::Ndi& t) { return "NDI " + t.name; },
  });
}

bool on_air(const Studio& s, const InputInfo& input) {
  if (!input.config.audio_follows_video) return true;
  const auto& e = s.engine_state;
  if (e.program == input.id) return true;
  return std::ranges::any_of(e.overlays, [&](const OverlaySlot& o) { return o.on && o.input == input.id; });
}

bool heard(const Studio& s, const InputInfo& input) {
  const auto& c = input.config;
  return input.has_audio && !c.muted && c.volume > audible && (c.buses & 1) != 0 && on_air(s, input);
}

// At least two digits, as a clock shows them.
std::string two_digits(std::uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string_view url_host(std::string_view url) {
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  return url.substr(0, url.find_first_of(":/"));
}

std::string running_time(std::chrono::nanoseconds elapsed) {
  const auto secs = static_cast<std::uint64_t>(std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()));
  return two_digits(secs / 3600) + ":" + two_digits(secs / 60 % 60) + ":" + two_digits(secs % 60);
}

bool no_sound_on_air(const Studio& s) {
  if (!s.recording && s.streams.empty()) return false;
  const auto& e = s.engine_state;
  const bool master_heard = !e.master_mute && e.master_volume > audible;
  return !master_heard || std::ranges::none_of(s.inputs, [&](const InputInfo& i) { return heard(s, i); });
}

// The chips keep their order in every language.
El status_area(const Studio& s) {
  auto chips = ui::wrap<M>().spacing(14).line_spacing(2).align_y(ui::Align::Center);
  for (const auto& output : s.outputs) {
    const auto look = chip_look(output.status);
    if (!look) continue;
    chips.push(
        ui::text(std::string(look->glyph) + " " + chip_label(s, output) + " " + running_time(output.elapsed))
            .size(12)
            .color(look->color));
  }
  if (no_sound_on_air(s))
    chips.push(ui::text("⚠ " + i18n::t("studio.warn.no_audio")).size(12).color(pieces::amber));
  if (s.toast) chips.push(ui::text(*s.toast).size(12).color(notification_color));
  // Two lines high whatever it holds, so the bar never grows and nothing above or beside it
  // moves when outputs start; more lines scroll.
  return ui::scrollable<M>(std::move(chips))
      .scrollbar(ui::Scrollbar{.width = 4, .scroller_width = 4})
      .width(ui::Fill)
      .height(chip_area_height)
      .id("output-chips");
}

}  // namespace zelvan::studio::outputs
