// The Outputs tab: the stream's encoder, its delay, and the names of the virtual camera and
// the NDI source.
#include <array>
#include <fmt/format.h>

#include "app/dialogs/settings/tabs/tabs.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs::settings {
namespace {

using pieces::El;
using M = Message;
using Field = SettingsField;

constexpr std::array<std::string_view, encoder_count> encoder_keys{"studio.encoder.cpu", "studio.encoder.nvidia",
                                                                   "studio.encoder.intel_amd", "studio.encoder.system"};
constexpr float max_delay_secs = 60;

// A family without an installed element keeps its button: the choice may suit another machine.
El encoder_buttons(const Dialog::Settings& dialog) {
  std::vector<El> buttons;
  for (std::size_t i = 0; i < encoder_count; ++i) {
    const auto encoder = static_cast<media::Encoder>(i);
    std::string text = i18n::t(encoder_keys[i]);
    if (!dialog.encoders_found[i]) text = fmt::format("{} ({})", text, i18n::t("studio.encoder.missing"));
    buttons.push_back(choice_button(std::move(text), dialog.edited.encoder == encoder,
                                    M::SettingsChanged{Field::Encoder{encoder}}));
  }
  return ui::dir_wrap<M>(std::move(buttons)).spacing(4).line_spacing(4);
}

El delay(std::uint32_t secs) {
  return ui::column<M>(
             ui::text(i18n::tf("studio.stream.delay_value", {{"secs", secs}})).size(12).color(pieces::label_grey),
             ui::slider<M>(0, max_delay_secs, std::min(float(secs), max_delay_secs),
                           [](float value) { return M(M::SettingsChanged{Field::Delay{saturating_cast<std::uint32_t>(value)}}); })
                 .step(1)
                 .height(16))
      .spacing(8);
}

}  // namespace

El outputs_tab(const Dialog::Settings& dialog) {
  const AppSettings& draft = dialog.edited;
  return ui::column<M>(
             label("studio.encoder.title"), encoder_buttons(dialog), label("studio.encoder.hint"),
             delay(draft.stream_delay_secs), label("studio.stream.delay_hint"), label("studio.out.virtual_camera_device"),
             ui::text_input<M>("/dev/video10", draft.virtual_camera).on_input([](std::string text) {
               return M(M::SettingsChanged{Field::VirtualCamera{std::move(text)}});
             }),
             label("studio.out.virtual_camera_hint"), label("studio.out.ndi_name"),
             ui::text_input<M>("Zelvan", draft.ndi_name).on_input([](std::string text) {
               return M(M::SettingsChanged{Field::NdiName{std::move(text)}});
             }),
             label("studio.out.ndi_hint"), label("studio.window.tip"))
      .spacing(8);
}

}  // namespace zelvan::studio::dialogs::settings
