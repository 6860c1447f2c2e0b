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

std::string chip_label(const Target& target) {
  return target.visit(Overloaded{
      [](const Target::Record&) { return i18n::t("studio.rec_short"); },
      [](const Target::Stream& t) { return fmt::format("{} {}", i18n::t("studio.live_short"), url_host(t.url)); },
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
  auto chips = ui::wrap<M>().spacing(14).align_y(ui::Align::Center);
  for (const auto& output : s.outputs) {
    const auto look = chip_look(output.status);
    if (!look) continue;
    chips.push(ui::text(fmt::format("{} {} {}", look->glyph, chip_label(output.target), running_time(output.elapsed)))
                   .size(12)
                   .color(look->color));
  }
  if (no_sound_on_air(s))
    chips.push(ui::text(fmt::format("⚠ {}", i18n::t("studio.warn.no_audio"))).size(12).color(pieces::amber));
  if (s.toast) chips.push(ui::text(*s.toast).size(12).color(notification_color));
  return ui::container<M>(std::move(chips)).width(ui::Fill).id("output-chips");
}

ui::Button<M> signal_button(El label, bool active, M message) {
  return std::move(ui::button<M>(std::move(label))
                       .padding(button_padding)
                       .style(pieces::active_style(pieces::red, active))
                       .on_press(std::move(message)));
}

El extra_switch(const Studio& s, Extra extra, std::string label, std::string tip) {
  return pieces::tip(signal_button(ui::text(std::move(label)).size(12), s.extras.contains(extra), M::ToggleExtra{extra}),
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
          .on_press(M::OpenAddInput{}),
      status_area(s),
      extra_switch(s, Extra::LiveLan, "LiveLAN", i18n::t("studio.out.livelan_hint")),
      extra_switch(s, Extra::VirtualCamera, i18n::t("studio.out.virtual_camera"),
                   i18n::t("studio.out.virtual_camera_hint")),
      extra_switch(s, Extra::Ndi, "NDI", i18n::t("studio.out.ndi_hint")),
      pieces::tip(signal_button(ui::text(fmt::format("⏺ {}", i18n::t("studio.dazeraredid"))), !s.dazeraredid.empty(),
                                M::ToggleDazerAredid{}),
                  i18n::t("studio.dazeraredid.hint")),
      signal_button(ui::text(fmt::format("● {}", i18n::t(recording ? "studio.record.stop" : "studio.record"))),
                    recording, M::ToggleRecord{}),
      ui::button<M>(ui::text(i18n::t("studio.stream.settings")))
          .padding(button_padding)
          .style(ui::button_style::secondary)
          .on_press(M::OpenStream{}),
      signal_button(ui::text(fmt::format("◉ {}", i18n::t(streaming ? "studio.stream.stop" : "studio.stream"))),
                    streaming, M::ToggleStream{}));
  return ui::container<M>(std::move(parts).spacing(8).align_y(ui::Align::Center))
      .width(ui::Fill)
      .padding(ui::Padding(8, 12))
      .style(ui::ContainerStyle{.background = ui::top_bar_background})
      .id("bottom-bar");
}

}  // namespace zelvan::studio::outputs
