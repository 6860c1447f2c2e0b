#include "app/dialogs/settings/apply.hpp"

#include "app/ops/notify.hpp"
#include "app/ops/rebuild.hpp"
#include "app/ops/remote.hpp"
#include "app/ops/settings.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio::dialogs {
namespace {

// Only slots that changed are loaded again: loading restarts a stinger's clip.
void load_changed_stingers(Studio& s, const StingerSlots& edited) {
  const StingerSlots& live = s.settings.stingers;
  for (std::size_t slot = 0; slot < edited.size(); ++slot)
    if (slot >= live.size() || live[slot] != edited[slot]) s.engine->set_stinger(slot, edited[slot]);
}

}  // namespace

void apply_settings(Studio& s, AppSettings edited) {
  const VideoSettings wanted = edited.video;
  const bool new_format = wanted != s.settings.video;
  const RemoteSettings old_remote = s.settings.remote;
  load_changed_stingers(s, edited.stingers);

  edited.video = s.settings.video;
  edited.shortcuts = std::move(s.settings.shortcuts);
  edited.midi = std::move(s.settings.midi);
  s.settings = std::move(edited);
  apply_remote_settings(s, old_remote);

  if (new_format) {
    if (s.engine->is_any_output_active()) {
      notify(s, i18n::t("studio.settings.stop_outputs_first"));
    } else {
      s.settings.video = wanted;
      rebuild(s, wanted, s.engine->input_configs());
    }
  }
  save_settings(s);
}

}  // namespace zelvan::studio::dialogs
