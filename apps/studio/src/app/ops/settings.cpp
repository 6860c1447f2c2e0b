/*
 * Saves the live settings and carries those that can change behind an open settings dialog into
 * its copy; the dialog's other edits are left as they are.
 */
#include "app/ops/settings.hpp"

#include "app/studio.hpp"

namespace zelvan::studio {

void save_settings(Studio& s) { (void)save_settings(s.settings_file, s.settings); }

void sync_settings_draft(Studio& s) {
  if (!s.dialog) return;
  auto* open = s.dialog->get_if<Dialog::Settings>();
  if (!open) return;
  open->edited.shortcuts = s.settings.shortcuts;
  open->edited.midi = s.settings.midi;
  open->edited.record_folder = s.settings.record_folder;
  open->edited.dazeraredid_folder = s.settings.dazeraredid_folder;
  open->edited.container = s.settings.container;
}

}  // namespace zelvan::studio
