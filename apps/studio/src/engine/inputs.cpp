// The input list: adding, removing, reconfiguring and reordering inputs, their audio settings,
// their media controls and snapshots for the interface.
#include <algorithm>
#include <functional>

#include "engine/shared.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio {
namespace {

using media::SourceKind;

// Replaces the input's configuration by a changed copy under the `inputs` lock; a tick that
// holds the old one keeps it.
void change_config(Shared& shared, std::uint64_t id, const std::function<void(InputConfig&)>& change) {
  // Held while `change` runs, so `change` has to be short and must not lock `inputs` itself.
  auto inputs = shared.inputs.lock();
  Input* input = find_input(*inputs, id);
  if (!input) return;
  // The published configuration is not edited in place, because a tick may be reading it through
  // its own shared pointer without the lock.
  auto changed = std::make_shared<InputConfig>(*input->config);
  change(*changed);
  input->config = std::move(changed);
}

// Runs `control` on the input's runtime after the `inputs` lock is released.
void control_media(Shared& shared, std::uint64_t id, const std::function<void(MediaInput&)>& control) {
  // An id without a runtime leaves nothing to control, and the request is dropped.
  if (auto runtime = shared.runtime(id)) control(*runtime);
}

// How an update reaches a running source whose kind changed.
enum class Change { Retitle, NewTemplateValues, Restart };

// Picks the cheapest way to the new kind. Title to title redraws, and a template with the same
// path takes new values; a template with another path, or any other pair, needs a new source.
Change change_between(const SourceKind& old_kind, const SourceKind& new_kind) {
  if (old_kind.get_if<SourceKind::Title>() && new_kind.get_if<SourceKind::Title>()) return Change::Retitle;
  const auto* old_template = old_kind.get_if<SourceKind::Template>();
  const auto* new_template = new_kind.get_if<SourceKind::Template>();
  if (old_template && new_template && old_template->path == new_template->path) return Change::NewTemplateValues;
  return Change::Restart;
}

}  // namespace

std::uint64_t Engine::add_input(InputConfig config) {
  const std::uint64_t id = next_id_++;
  // Asked now, since `config` is moved into the list below.
  const bool may_preview = !sound_only(config.kind);
  // Starting a source may be slow, so it happens before the list lock is taken.
  auto runtime = media_->start_input(config.kind, shared_->width, shared_->height);
  shared_->inputs.lock()->push_back(
      Input{std::make_shared<const InputConfig>(std::move(config)), std::move(runtime), id});
  // The list lock went at the end of the statement above, so the two locks are not nested. The
  // input is already listed when its id becomes the preview, and an existing preview is kept.
  auto state = shared_->state.lock();
  if (!state->preview && may_preview) state->preview = id;
  return id;
}

void Engine::remove_input(std::uint64_t id) {
  // The entry is moved out of the list so that its source can be stopped after the lock is
  // released, without holding up the mixer.
  std::optional<Input> removed;
  {
    auto inputs = shared_->inputs.lock();
    const auto it = std::ranges::find(*inputs, id, &Input::id);
    if (it != inputs->end()) {
      removed = std::move(*it);
      inputs->erase(it);
    }
  }
  if (removed) removed->runtime->stop();

  // Clears what still refers to the id. Between the two locks the switching state can briefly name
  // an input that the list no longer has.
  auto state = shared_->state.lock();
  if (state->program == id) state->program.reset();
  if (state->preview == id) state->preview.reset();
  // Losing either end drops the whole transition.
  if (state->transition && (state->transition->to == id || state->transition->from == id)) state->transition.reset();
  if (state->headphones_source == MonitorSource{MonitorSource::Solo{id}})
    state->headphones_source = MonitorSource::Master{};
  for (auto& slot : state->overlays)
    if (slot.input == id) slot = OverlaySlot{};
  shared_->monitors.lock()->thumbs.erase(id);
}

void Engine::update_input(std::uint64_t id, InputConfig config) {
  // One update at a time: two updates that overlapped could both compare against the same old kind
  // and each start a replacement for it.
  std::lock_guard serial(reconfigure_);
  std::shared_ptr<MediaInput> running;
  std::optional<Change> change;
  {
    auto inputs = shared_->inputs.lock();
    const Input* input = find_input(*inputs, id);
    if (!input) return;
    running = input->runtime;
    // Stays empty when the kind is equal; then the running source is kept and just the
    // configuration is swapped.
    if (!(input->config->kind == config.kind)) change = change_between(input->config->kind, config.kind);
  }

  // Slow work (starting a source, drawing a title or template) runs without the list lock.
  std::shared_ptr<MediaInput> replacement;
  if (change == Change::Restart) {
    replacement = media_->start_input(config.kind, shared_->width, shared_->height);
  } else if (change == Change::Retitle) {
    // `running` shares ownership, so the source outlives this call even if the input is removed
    // meanwhile.
    running->set_title(*config.kind.get_if<SourceKind::Title>());
  } else if (change == Change::NewTemplateValues) {
    const auto& kind = *config.kind.get_if<SourceKind::Template>();
    running->set_template_values(kind.path, kind.values);
  }
  // Points into `config`, so it has to be used before `config` is moved away below.
  const auto* file = config.kind.get_if<SourceKind::File>();

  // Whichever source is no longer wanted, the old one or an unused replacement; it is stopped
  // after the lock is released.
  std::shared_ptr<MediaInput> retired;
  {
    auto inputs = shared_->inputs.lock();
    Input* input = find_input(*inputs, id);
    if (!input) {
      retired = std::move(replacement);  // removed meanwhile: the new source is not needed
    } else {
      if (replacement) retired = std::exchange(input->runtime, std::move(replacement));
      // Comes after the exchange, so a replacement gets the looping setting rather than the source
      // being retired.
      if (file) input->runtime->set_looping(file->looping);
      input->config = std::make_shared<const InputConfig>(std::move(config));
    }
  }
  if (retired) retired->stop();
}

void Engine::move_input(std::uint64_t id, std::int32_t delta) {
  auto inputs = shared_->inputs.lock();
  const auto it = std::ranges::find(*inputs, id, &Input::id);
  if (it == inputs->end()) return;
  const auto count = static_cast<std::int64_t>(inputs->size());
  // Adding in 64 bits keeps a large delta from overflowing. With four inputs, index 1 and delta 5
  // give 6, clamped to 3; after the erase three are left, so inserting at 3 appends. The list is
  // not empty here, so the upper bound is at least 0.
  const std::int64_t to = std::clamp<std::int64_t>((it - inputs->begin()) + std::int64_t{delta}, 0, count - 1);
  Input moved = std::move(*it);
  inputs->erase(it);
  inputs->insert(inputs->begin() + to, std::move(moved));
}

void Engine::set_volume(std::uint64_t id, float volume) {
  change_config(*shared_, id, [volume](InputConfig& c) { c.volume = volume; });
}

void Engine::toggle_mute(std::uint64_t id) {
  change_config(*shared_, id, [](InputConfig& c) { c.muted = !c.muted; });
}

void Engine::toggle_bus(std::uint64_t id, std::size_t bus) {
  // Flips the bus's one bit: bus 0 turns a mask of 1 into 0, and a second call restores it. The
  // remainder wraps a bus number past the end and bounds the shift.
  change_config(*shared_, id, [bus](InputConfig& c) { c.buses ^= static_cast<std::uint8_t>(1u << (bus % bus_count)); });
}

void Engine::toggle_audio_follow(std::uint64_t id) {
  change_config(*shared_, id, [](InputConfig& c) { c.audio_follows_video = !c.audio_follows_video; });
}

void Engine::set_submix_active(std::uint64_t id, std::uint64_t index) {
  change_config(*shared_, id, [index](InputConfig& c) {
    if (!c.submix) return;
    // With three sources an index of 7 becomes 2. An empty list is treated apart because size() -
    // 1 would wrap to a huge number.
    const std::uint64_t last = c.submix->sources.empty() ? 0 : c.submix->sources.size() - 1;
    c.submix->active = std::min(index, last);
  });
}

void Engine::play(std::uint64_t id) {
  control_media(*shared_, id, [](MediaInput& m) { m.play(); });
}

void Engine::pause(std::uint64_t id) {
  control_media(*shared_, id, [](MediaInput& m) { m.pause(); });
}

void Engine::restart(std::uint64_t id) {
  control_media(*shared_, id, [](MediaInput& m) { m.restart(); });
}

void Engine::seek(std::uint64_t id, float fraction) {
  control_media(*shared_, id, [fraction](MediaInput& m) { m.seek_fraction(fraction); });
}

void Engine::step_input(std::uint64_t id, std::int32_t step) {
  control_media(*shared_, id, [step](MediaInput& m) { m.step(step); });
}

std::vector<InputInfo> Engine::inputs() const {
  // The list is copied under its lock; the runtimes are asked after it is released, so that
  // pipeline queries never keep the mixer waiting for the list.
  std::vector<Input> copies;
  {
    auto inputs = shared_->inputs.lock();
    // Copies share their configuration and runtime through pointers, so this is quick and keeps
    // both alive while the runtimes are queried, even if an input is removed.
    copies = *inputs;
  }
  std::vector<InputInfo> infos;
  infos.reserve(copies.size());
  for (auto& input : copies) {
    const MediaInput& runtime = *input.runtime;
    // Position is asked only of kinds with a transport; the others report none.
    const bool clip = has_transport(input.config->kind);
    infos.push_back(InputInfo{.id = input.id,
                              .config = *input.config,
                              .level = input.level,
                              .playing = runtime.playing(),
                              .position = clip ? runtime.position() : std::nullopt,
                              .item = runtime.item(),
                              .error = runtime.error(),
                              .has_audio = runtime.has_audio()});
  }
  return infos;
}

// Returns the configurations in list order. No runtime is asked, so the lock can stay held
// throughout.
std::vector<InputConfig> Engine::input_configs() const {
  auto inputs = shared_->inputs.lock();
  std::vector<InputConfig> configs;
  configs.reserve(inputs->size());
  for (const auto& input : *inputs) configs.push_back(*input.config);
  return configs;
}

}  // namespace zelvan::studio
