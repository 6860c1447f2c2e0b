#pragma once
// What the edit-input dialog holds while it is open.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelvan/studio/actions.hpp"
#include "zelvan/studio/config.hpp"

namespace zelvan::studio {

enum class EditTab { General, Picture, Sound, Layers, Triggers };
// Went on program, left program, media ended: selects the trigger list.
enum class TriggerWhen { Live, Off, End };

struct EditInputDialog {
  // The trigger being composed.
  std::optional<std::pair<TriggerWhen, Action>> new_trigger;
  InputConfig config;  // a copy, applied by EditSave
  std::uint64_t id = 0;
  EditTab tab = EditTab::General;
  // Read when the dialog opens, so that no redraw touches a file or the device monitor: the
  // audio capture devices a camera may take its sound from, and the fields of a template
  // input's file (none when it cannot be read).
  std::vector<std::string> audio_devices;
  std::vector<std::string> template_fields;
};

}  // namespace zelvan::studio
