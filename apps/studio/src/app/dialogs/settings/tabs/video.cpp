// The Video tab: resolution and frame rate (they rebuild the engine on Apply), the stream's
// bit rate, and the recording folder and container, which act on the live settings at once.
#include <array>
#include <fmt/format.h>

#include "app/dialogs/settings/tabs/tabs.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs::settings {
namespace {

using pieces::El;
using M = Message;
using Field = SettingsField;

struct Resolution {
  std::uint32_t width, height;
};
constexpr std::array<Resolution, 6> resolutions{{{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {1080, 1920}, {720, 1280}}};
constexpr std::array<std::uint32_t, 5> frame_rates{24, 25, 30, 50, 60};
constexpr float bitrate_min = 1000, bitrate_max = 40000, bitrate_step = 500;

M video_changed(VideoSettings video) { return M::SettingsChanged{Field::Video{video}}; }

El resolution_buttons(const VideoSettings& video) {
  std::vector<El> buttons;
  for (const auto [width, height] : resolutions)
    buttons.push_back(choice_button(fmt::format("{}×{}", width, height), video.width == width && video.height == height,
                                    video_changed({width, height, video.fps})));
  return ui::dir_wrap<M>(std::move(buttons)).spacing(4).line_spacing(4);
}

El frame_rate_buttons(const VideoSettings& video) {
  auto row = ui::dir_row<M>().spacing(4);
  for (const std::uint32_t fps : frame_rates)
    row.push(choice_button(std::to_string(fps), video.fps == fps, video_changed({video.width, video.height, fps})));
  return row;
}

El bitrate(std::uint32_t kbps) {
  return ui::column<M>(
             ui::text(i18n::tf("studio.settings.bitrate_value", {{"kbps", kbps}})).size(12).color(pieces::label_grey),
             ui::slider<M>(bitrate_min, bitrate_max, std::clamp(float(kbps), bitrate_min, bitrate_max),
                           [](float value) { return M(M::SettingsChanged{Field::Bitrate{saturating_cast<std::uint32_t>(value)}}); })
                 .step(bitrate_step)
                 .height(16))
      .spacing(8);
}

El record_folder(const AppSettings& draft) {
  return ui::dir_row<M>(ui::text(media::path_display_text(draft.record_folder)).size(12).font(ui::Font::Monospace),
                        ui::button<M>(ui::text(i18n::t("studio.settings.change")))
                            .padding(ui::Padding(5, 10))
                            .style(ui::button_style::secondary)
                            .on_press(M::PickRecordFolder{}))
      .spacing(6)
      .align_y(ui::Align::Center);
}

El container_buttons(media::Container container) {
  using C = media::Container;
  return ui::dir_row<M>(choice_button("MP4", container == C::Mp4, M::SetContainer{C::Mp4}),
                        choice_button("MKV", container == C::Mkv, M::SetContainer{C::Mkv}))
      .spacing(4);
}

}  // namespace

El video_tab(const AppSettings& draft) {
  return ui::column<M>(label("studio.settings.resolution"), resolution_buttons(draft.video), label("studio.settings.fps"),
                       frame_rate_buttons(draft.video), bitrate(draft.bitrate_kbps), label("studio.settings.record_folder"),
                       record_folder(draft), label("studio.settings.file_format"), container_buttons(draft.container),
                       label("studio.settings.restart_note"))
      .spacing(8);
}

}  // namespace zelvan::studio::dialogs::settings
