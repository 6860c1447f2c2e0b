#include "engine/audio/buses.hpp"

#include <algorithm>
#include <variant>

#include "engine/audio/vector_kernel.hpp"

namespace zelvan::studio {
namespace {

// bus[i] += sound[i] × gain, up to the shorter length.
ZELVAN_AUDIO_KERNEL void add_scaled(std::span<float> bus, std::span<const float> sound, float gain) {
  const std::size_t n = std::min(bus.size(), sound.size());
  for (std::size_t i = 0; i < n; ++i) bus[i] += sound[i] * gain;
}

}  // namespace

std::array<float, bus_count> bus_gains(const EngineState& snapshot) {
  std::array<float, bus_count> gains{};
  gains[0] = snapshot.master_mute ? 0.0f
                                  : snapshot.master_volume * snapshot.master_volume * (1.0f - snapshot.ftb_level);
  for (std::size_t k = 1; k < bus_count; ++k)
    gains[k] = snapshot.bus_mute[k] ? 0.0f : snapshot.bus_volume[k] * snapshot.bus_volume[k];
  return gains;
}

ZELVAN_AUDIO_KERNEL Levels master_bus(std::span<float> bus, float gain) {
  for (float& value : bus) value = std::clamp(value * gain, -1.0f, 1.0f);
  return peak_levels(bus);
}

void headphone_samples(const MonitorSource& source, const std::array<std::vector<float>, bus_count>& buses,
                       const std::optional<std::vector<float>>& solo, float volume, std::span<float> out) {
  const std::vector<float>* heard = std::visit(
      [&](const auto& kind) -> const std::vector<float>* {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, MonitorSource::Master>) return &buses[0];
        else if constexpr (std::is_same_v<Kind, MonitorSource::Bus>) return kind.bus < bus_count ? &buses[kind.bus] : nullptr;
        else return solo ? &*solo : nullptr;
      },
      source.value);
  std::ranges::fill(out, 0.0f);
  if (!heard) return;
  const float gain = volume * volume;
  const std::size_t n = std::min(out.size(), heard->size());
  for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp((*heard)[i] * gain, -1.0f, 1.0f);
}

SoundMixer::SoundMixer(std::uint32_t fps) : samples_per_tick_(audio_rate / fps) { waiting_.reserve(voices_per_pass); }

void SoundMixer::begin(TickWork& work, Shared& shared) {
  const std::size_t samples = work.sample_frames * 2;
  for (auto& bus : work.buses) bus.assign(samples, 0.0f);
  for (auto& sound : sounds_) sound.resize(samples);
  headphones_.resize(samples);
  solo_.reset();
  waiting_.clear();
  output_fed_.clear();
  auto outputs = shared.outputs.lock();
  for (const auto& slot : *outputs)
    if (const auto* input = std::get_if<OutputSource::Input>(&slot.source.value)) output_fed_.insert(input->id);
}

void SoundMixer::add_input(TickWork& work, Input& input, std::chrono::steady_clock::time_point now) {
  const std::size_t slot = waiting_.size();
  std::vector<float>& sound = sounds_[slot];
  std::ranges::fill(sound, 0.0f);
  input.runtime->mix_audio_until(work.at, sound, 1.0f);
  const AudioFx& fx = input.config->audio_fx;
  const bool effects = needs_effects(fx);
  if (!waiting_.empty() && effects && pairs_with(waiting_.front().input->config->audio_fx, fx)) {
    waiting_.push_back(Waiting{&input, now});
    if (waiting_.size() == voices_per_pass) release_waiting(work);
    return;
  }
  if (!waiting_.empty()) {
    release_waiting(work);
    std::swap(sounds_[0], sounds_[slot]);
  }
  if (effects) {
    waiting_.push_back(Waiting{&input, now});
    return;
  }
  finish_input(work, input, now, sounds_[0]);
}

void SoundMixer::add_inputs(TickWork& work, std::vector<Input>& inputs,
                            std::chrono::steady_clock::time_point now) {
  for (auto& input : inputs) add_input(work, input, now);
  if (!waiting_.empty()) release_waiting(work);
  std::erase_if(processors_, [&](const auto& entry) { return !find_input(inputs, entry.first); });
}

void SoundMixer::release_waiting(TickWork& work) {
  std::array<EffectsVoice, voices_per_pass> voices{};
  for (std::size_t k = 0; k < waiting_.size(); ++k) {
    const Input& input = *waiting_[k].input;
    voices[k] = {&processors_[input.id], &input.config->audio_fx, sounds_[k]};
  }
  apply_effects(std::span(voices).first(waiting_.size()));
  for (std::size_t k = 0; k < waiting_.size(); ++k) finish_input(work, *waiting_[k].input, waiting_[k].now, sounds_[k]);
  waiting_.clear();
}

void SoundMixer::finish_input(TickWork& work, Input& input, std::chrono::steady_clock::time_point now,
                              const std::vector<float>& sound) {
  const InputConfig& config = *input.config;
  const auto* solo = std::get_if<MonitorSource::Solo>(&work.snapshot.headphones_source.value);
  if (solo && solo->input == input.id) solo_ = sound;

  if (output_fed_.contains(input.id)) {
    auto& own = work.input_sound[input.id];
    const float gain = config.volume * config.volume;
    own.resize(sound.size());
    std::ranges::transform(sound, own.begin(), [gain](float value) { return value * gain; });
  }

  const float gain = fader_gain(config, input.id, work.snapshot, now);
  if (gain > 0.0f) {
    for (std::size_t b = 0; b < bus_count; ++b) {
      if (!(config.buses & (1u << b))) continue;
      add_scaled(work.buses[b], sound, gain);
    }
    input.level = peak_levels(sound, gain);
  } else {
    input.level = {0.0f, 0.0f};
  }
}

void SoundMixer::mix_buses(TickWork& work, Shared& shared) {
  if (work.stinger) work.stinger->mix_audio_until(work.at, work.buses[0], 1.0f);
  const auto gains = bus_gains(work.snapshot);
  std::array<Levels, bus_count> levels{};
  for (std::size_t b = 0; b < bus_count; ++b) levels[b] = master_bus(work.buses[b], gains[b]);
  auto state = shared.state.lock();
  state->master_level = levels[0];
  state->bus_levels = levels;
}

void SoundMixer::feed_headphones(const TickWork& work, Shared& shared) {
  auto headphones = shared.headphones.lock();
  if (!*headphones) return;
  headphone_samples(work.snapshot.headphones_source, work.buses, solo_, work.snapshot.headphones_volume,
                    headphones_);
  (*headphones)->push(headphones_);
}

const Processor* SoundMixer::processor(std::uint64_t id) const {
  const auto it = processors_.find(id);
  return it == processors_.end() ? nullptr : &it->second;
}

}  // namespace zelvan::studio
