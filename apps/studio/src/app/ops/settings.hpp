#pragma once
// The live settings of a running studio: written to the settings file after each change the
// studio keeps, and copied into the settings dialog's copy while it is open.
namespace zelvan::studio {

struct Studio;

// Writes the live settings to the settings file (nothing when saving is off).
void save_settings(Studio& s);

// Copies the settings that change while the settings dialog is open (bindings, folders,
// container) into its copy.
void sync_settings_draft(Studio& s);

}  // namespace zelvan::studio
