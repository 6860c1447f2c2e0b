#include "app/dialogs/edit_input/apply.hpp"

#include <algorithm>

#include "app/dialogs/title_form.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio {
namespace {

using E = EditField;
using K = media::SourceKind;

template <class Kind>
Kind* source(InputConfig& config) {
  return config.kind.get_if<Kind>();
}

// Every kind whose settings have an address takes it.
void set_url(InputConfig& config, const std::string& url) {
  config.kind.visit([&](auto& kind) {
    if constexpr (requires { kind.url = url; }) kind.url = url;
  });
}

void toggle_source(InputConfig& config, const std::string& name) {
  if (!config.submix) {
    config.submix = SubMix{{name}, 0};
    return;
  }
  auto& mix = *config.submix;
  const auto found = std::ranges::find(mix.sources, name);
  if (found == mix.sources.end()) {
    mix.sources.push_back(name);
    return;
  }
  mix.sources.erase(found);
  mix.active = mix.sources.empty() ? 0 : std::min<std::uint64_t>(mix.active, mix.sources.size() - 1);
}

// For both constnesses.
template <class T>
auto& list_of(T& triggers, TriggerWhen when) {
  switch (when) {
    case TriggerWhen::Live: return triggers.on_live;
    case TriggerWhen::Off: return triggers.on_off;
    case TriggerWhen::End: break;
  }
  return triggers.on_end;
}

}  // namespace

std::vector<Action>& triggers_of(Triggers& triggers, TriggerWhen when) { return list_of(triggers, when); }
const std::vector<Action>& triggers_of(const Triggers& triggers, TriggerWhen when) { return list_of(triggers, when); }

void apply_edit(InputConfig& config, PendingTrigger& draft, const EditField& field) {
  field.visit(Overloaded{
      [&](const E::Name& f) { config.name = f.text; },
      [&](const E::Title& f) {
        if (auto* title = source<K::Title>(config)) dialogs::apply_title(*title, f.field);
      },
      [&](const E::Looping& f) {
        // Every kind whose settings loop takes it.
        config.kind.visit([&](auto& kind) {
          if constexpr (requires { kind.looping = f.on; }) kind.looping = f.on;
        });
      },
      [&](const E::Position& f) { config.overlay_position = f.position; },
      [&](const E::Url& f) { set_url(config, f.text); },
      [&](const E::TemplateValue& f) {
        if (auto* tmpl = source<K::Template>(config)) tmpl->values[f.field] = f.value;
      },
      [&](const E::CameraAudio& f) {
        auto* camera = source<K::Camera>(config);
        if (!camera) return;
        if (f.name == i18n::t("studio.edit.no_audio")) camera->audio.reset();
        else camera->audio = f.name;
      },
      [&](const E::ImageSecs& f) {
        if (auto* playlist = source<K::Playlist>(config)) playlist->image_secs = std::max<std::uint32_t>(f.secs, 1);
      },
      [&](const E::Transparent& f) {
        if (auto* browser = source<K::Browser>(config)) browser->transparent = f.on;
      },
      [&](const E::DazerAredid& f) { config.dazeraredid = f.on; },
      [&](const E::Effects& f) { config.effects = f.effects; },
      [&](const E::AudioFx& f) { config.audio_fx = f.fx; },
      [&](const E::Buses& f) { config.buses = f.mask; },
      [&](const E::LayerAdd&) {
        if (config.layers.size() < max_input_layers) config.layers.push_back(LayerConfig{});
      },
      [&](const E::LayerRemove& f) {
        if (f.index < config.layers.size()) config.layers.erase(config.layers.begin() + std::ptrdiff_t(f.index));
      },
      [&](const E::Layer& f) {
        if (f.index < config.layers.size()) config.layers[f.index] = f.layer;
      },
      [&](const E::SubMixToggle& f) { toggle_source(config, f.name); },
      [&](const E::TriggerDraft& f) { draft = std::pair{f.when, f.action}; },
      [&](const E::TriggerAdd&) {
        if (!draft) return;
        triggers_of(config.triggers, draft->first).push_back(draft->second);
        draft.reset();
      },
      [&](const E::TriggerRemove& f) {
        auto& list = triggers_of(config.triggers, f.when);
        if (f.index < list.size()) list.erase(list.begin() + std::ptrdiff_t(f.index));
      },
  });
}

}  // namespace zelvan::studio
