#pragma once
// What the settings dialog holds while it is open.
#include <array>
#include <cstddef>
#include <string>

#include "app/settings/settings.hpp"

namespace zelvan::studio {

enum class SettingsTab { Video, Outputs, Stingers, Remote, Shortcuts };

// The encoder families of `media::Encoder`.
inline constexpr std::size_t encoder_count = 4;

struct SettingsDialog {
  AppSettings edited;  // a copy, made live by SettingsApply
  SettingsTab tab = SettingsTab::Video;
  // The port field as typed; `edited` takes the number only when it reads as one.
  std::string port_text{};
  // Whether each encoder family (in `media::Encoder` order) has an installed element,
  // looked up once when the dialog opened.
  std::array<bool, encoder_count> encoders_found{};
};

}  // namespace zelvan::studio
