#include "app/dialogs/settings/draft.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "zelvan/base/overloaded.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::studio::dialogs {
namespace {

using F = SettingsField;

// Ports below this one need privileges the studio does not ask for.
constexpr std::uint16_t lowest_port = 1024;

bool encoder_found(const Studio& s, media::Encoder encoder) {
  return s.services.encoder_found ? s.services.encoder_found(encoder) : media::is_available(encoder);
}

}  // namespace

std::optional<std::uint16_t> typed_port(std::string_view text) {
  const std::string_view digits = trim(text);
  std::uint16_t port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return std::max(port, lowest_port);
}

Dialog::Settings open_settings_dialog(const Studio& s) {
  Dialog::Settings dialog{.edited = s.settings, .port_text = std::to_string(s.settings.remote.port)};
  for (std::size_t i = 0; i < encoder_count; ++i)
    dialog.encoders_found[i] = encoder_found(s, static_cast<media::Encoder>(i));
  return dialog;
}

void change_draft(Dialog::Settings& dialog, const SettingsField& field) {
  AppSettings& d = dialog.edited;
  const auto slot = [&](std::size_t index) -> std::optional<StingerConfig>* {
    return index < d.stingers.size() ? &d.stingers[index] : nullptr;
  };
  field.visit(Overloaded{
      [&](const F::Video& f) { d.video = f.video; },
      [&](const F::Bitrate& f) { d.bitrate_kbps = f.kbps; },
      [&](const F::Encoder& f) { d.encoder = f.encoder; },
      [&](const F::Delay& f) { d.stream_delay_secs = f.secs; },
      [&](const F::VirtualCamera& f) { d.virtual_camera = f.device; },
      [&](const F::NdiName& f) { d.ndi_name = f.name; },
      [&](const F::RemoteEnabled& f) { d.remote.enabled = f.on; },
      [&](const F::RemotePort& f) {
        dialog.port_text = f.text;
        if (const auto port = typed_port(f.text)) d.remote.port = *port;
      },
      [&](const F::RemotePassword& f) { d.remote.password = f.text; },
      [&](const F::StingerCut& f) {
        if (auto* s = slot(f.slot); s && *s) (*s)->cut_point = f.cut_point;
      },
      [&](const F::StingerClear& f) {
        if (auto* s = slot(f.slot)) s->reset();
      },
  });
}

}  // namespace zelvan::studio::dialogs
