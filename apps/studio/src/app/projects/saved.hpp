#pragma once
// Whether the show has changes that are not saved: the show the studio holds (its format, inputs
// and stingers) compared with the one last saved, opened or started.
#include "app/projects/project.hpp"
#include "app/studio.hpp"

namespace zelvan::studio {

// The show as it stands: the live format, every input's configuration and the stinger slots.
Project show_of(const Studio& s);
// From now on the show as it stands counts as saved.
void mark_show_saved(Studio& s);
bool show_unsaved(const Studio& s);

}  // namespace zelvan::studio
