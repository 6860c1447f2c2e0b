#pragma once
// What the add-input dialog holds while it is open.
#include <optional>
#include <string>
#include <vector>

#include "zelvan/media/title_card.hpp"

namespace zelvan::studio {

// The kinds whose add-input entry opens a second step of the dialog.
enum class AddKind { Camera, Microphone, Stream, Color, Title, DataTitle, TemplateLive, Browser };

struct AddInputDialog {
  std::vector<std::string> devices;  // capture device names for the chosen kind
  std::string url;
  media::TitleSpec title;
  bool transparent = true;
  std::optional<AddKind> kind;
  // The device monitor has finished its first scan: an empty list means there are none.
  bool devices_ready = false;
};

}  // namespace zelvan::studio
