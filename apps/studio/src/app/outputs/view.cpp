#include "app/outputs/view.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::outputs {
namespace {

using pieces::El;
using M = Message;
using Target = media::OutputTarget;

constexpr ui::Color notification_color = ui::Color::rgb8(208, 212, 220);
constexpr float audible = 0.01f;
constexpr float chip_area_height = 2 * 12 * 1.3f + 4;  // two lines of chips, with room to round
const ui::Padding button_padding(5, 10);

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
        return fmt::format("{} {}", i18n::t("studio.live_short"),
                           named != s.stream_names.end() ? std::string_view(named->second) : url_host(t.url));
      },
      [](const Target::Hls&) { return std::string("LiveLAN"); },
      [](const Target::VirtualCamera&) { return i18n::t("studio.out.virtual_camera"); },
      [](const Target::Ndi& t) { return fmt::format("NDI {}", t.name); },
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

// The chips keep their order in every language.
El status_area(const Studio& s) {
  auto chips = ui::wrap<M>().spacing(14).line_spacing(2).align_y(ui::Align::Center);
  for (const auto& output : s.outputs) {
    const auto look = chip_look(output.status);
    if (!look) continue;
    chips.push(
        ui::text(fmt::format("{} {} {}", look->glyph, chip_label(s, output), running_time(output.elapsed)))
            .size(12)
            .color(look->color));
  }
  if (no_sound_on_air(s))
    chips.push(ui::text(fmt::format("⚠ {}", i18n::t("studio.warn.no_audio"))).size(12).color(pieces::amber));
  if (s.toast) chips.push(ui::text(*s.toast).size(12).color(notification_color));
  // Two lines high whatever it holds, so the bar never grows and nothing above or beside it
  // moves when outputs start; more lines scroll.
  return ui::scrollable<M>(std::move(chips))
      .scrollbar(ui::Scrollbar{.width = 4, .scroller_width = 4})
      .width(ui::Fill)
      .height(chip_area_height)
      .id("output-chips");
}

// A label as wide as the wider of its two texts, so that the buttons beside it keep their places
// when it changes: the other text lies under it, invisible and of no height.
El steady_label(std::string shown, std::string other) {
  return ui::column<M>(ui::text(std::move(shown)),
                       ui::container<M>(ui::text(std::move(other)).color(ui::transparent_black)).height(0))
      .align_x(ui::Align::Center);
}

ui::Button<M> signal_button(El label, bool active, M message) {
  return std::move(ui::button<M>(std::move(label))
                       .padding(button_padding)
                       .style(pieces::active_style(pieces::red, active))
                       .on_press(std::move(message)));
}

El extra_switch(const Studio& s, Extra extra, std::string label, std::string tip, std::string id) {
  return pieces::tip(
      signal_button(ui::text(std::move(label)).size(12), s.extras.contains(extra), M::ToggleExtra{extra})
          .id(std::move(id)),
      std::move(tip));
}

}  // namespace

std::string_view url_host(std::string_view url) {
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  return url.substr(0, url.find_first_of(":/"));
}

std::string running_time(std::chrono::nanoseconds elapsed) {
  const auto secs = static_cast<std::uint64_t>(std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()));
  return fmt::format("{:02}:{:02}:{:02}", secs / 3600, secs / 60 % 60, secs % 60);
}

bool no_sound_on_air(const Studio& s) {
  if (!s.recording && s.streams.empty()) return false;
  const auto& e = s.engine_state;
  const bool master_heard = !e.master_mute && e.master_volume > audible;
  return !master_heard || std::ranges::none_of(s.inputs, [&](const InputInfo& i) { return heard(s, i); });
}

El bottom_bar(const Studio& s) {
  const bool recording = s.recording.has_value(), streaming = !s.streams.empty();
  auto parts = ui::dir_row<M>(
      ui::button<M>(ui::text(fmt::format("+ {}", i18n::t("studio.add_input"))))
          .padding(button_padding)
          .style(ui::button_style::primary)
          .on_press(M::OpenAddInput{})
          .id("add-input"),
      status_area(s),
      extra_switch(s, Extra::LiveLan, "LiveLAN", i18n::t("studio.out.livelan_hint"), "livelan"),
      extra_switch(s, Extra::VirtualCamera, i18n::t("studio.out.virtual_camera"),
                   i18n::t("studio.out.virtual_camera_hint"), "virtual-camera"),
      extra_switch(s, Extra::Ndi, "NDI", i18n::t("studio.out.ndi_hint"), "ndi"),
      pieces::tip(signal_button(ui::text(fmt::format("◎ {}", i18n::t("studio.dazeraredid"))),
                                !s.dazeraredid.empty(), M::ToggleDazerAredid{})
                      .id("dazeraredid"),
                  i18n::t("studio.dazeraredid.hint")),
      signal_button(
          steady_label(fmt::format("● {}", i18n::t(recording ? "studio.record.stop" : "studio.record")),
                       fmt::format("● {}", i18n::t(recording ? "studio.record" : "studio.record.stop"))),
          recording, M::ToggleRecord{})
          .id("record"),
      ui::button<M>(ui::text(i18n::t("studio.stream.settings")))
          .padding(button_padding)
          .style(ui::button_style::secondary)
          .on_press(M::OpenStream{})
          .id("stream-settings"),
      signal_button(
          steady_label(fmt::format("◉ {}", i18n::t(streaming ? "studio.stream.stop" : "studio.stream")),
                       fmt::format("◉ {}", i18n::t(streaming ? "studio.stream" : "studio.stream.stop"))),
          streaming, M::ToggleStream{})
          .id("stream"));
  return ui::container<M>(std::move(parts).spacing(8).align_y(ui::Align::Center))
      .width(ui::Fill)
      .padding(ui::Padding(8, 12))
      .style(ui::ContainerStyle{.background = ui::top_bar_background})
      .id("bottom-bar");
}

}  // namespace zelvan::studio::outputs
