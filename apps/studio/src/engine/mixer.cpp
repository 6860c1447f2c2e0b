/*
 * Runs the engine's frame loop. mixer_loop paces a Mixer, and each tick fills one TickWork that
 * its steps pass along: switching is advanced and copied, inputs give pictures and sound, and the
 * mixed and composed results go to outputs, headphones and monitors. The order matters, since
 * later steps read what earlier ones stored in the TickWork. State that outlives a tick, such as
 * the frame pool, the caches and the statistics window, sits in the Mixer.
 */
#include "engine/mixer.hpp"

#include <pthread.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/advance.hpp"
#include "engine/composition.hpp"
#include "engine/pacer.hpp"

namespace zelvan::studio {
namespace {

constexpr std::uint32_t monitor_width = 640;
constexpr std::uint32_t thumbnail_width = 224;

// The studio's sizes are validated when the engine is made, so its pictures can always be made.
picture::SharedFrame shared_frame(Result<picture::Frame> frame) {
  return std::make_shared<const picture::Frame>(std::move(frame).value());
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> reduced_size(std::uint32_t width, std::uint32_t height, std::uint32_t target) {
  // Multiplied in 64 bits so the product cannot overflow before the division. The height is cut to
  // a whole number, and the smaller scale then fits both sides: 1366 × 768 at target 640 gives
  // height 359, scale 0.467 and sides 638 and 359, the latter made even as 358.
  const auto target_height = static_cast<std::uint32_t>(std::uint64_t{target} * height / width);
  const float scale = std::min(float(target) / float(width), float(target_height) / float(height));
  const auto side = [scale](std::uint32_t length) {
    const auto reduced = std::max(static_cast<std::uint32_t>(float(length) * scale), std::uint32_t{2});
    return reduced & ~std::uint32_t{1};
  };
  return {side(width), side(height)};
}

// At 50 frames a second the ramp step is 0.04, so a full fade takes 25 ticks. `shared_` is
// declared first in the class and therefore set before the other initialisers read it.
Mixer::Mixer(std::shared_ptr<Shared> shared)
    : shared_(std::move(shared)),
      ramp_step_(2.0f / static_cast<float>(shared_->fps)),
      period_(Pacer::period_of(shared_->fps)),
      monitor_size_(reduced_size(shared_->width, shared_->height, monitor_width)),
      thumbnail_size_(reduced_size(shared_->width, shared_->height, thumbnail_width)),
      black_(shared_frame(picture::Frame::solid(shared_->width, shared_->height, 0xff000000))),
      sound_(shared_->fps),
      window_start_(shared_->now()) {}

Mixer::~Mixer() = default;

// The tick's order. The inputs pass comes first, so every later step sees this tick's pictures
// and sound; the outputs take the buses once mastered, before the headphones hear them.
void Mixer::tick() { tick(TickTime{shared_->now(), 1}); }

void Mixer::tick(TickTime time) {
  TickWork work;
  work.at = time.at;
  work.picture_time = time.at - period_;
  // A tick that stands for three periods mixes three periods of sound, so given-up ticks leave no
  // gap. The clamp gives zero periods one period of sound and limits a long stall to `fps`
  // periods, a second.
  work.sample_frames = sound_.samples_per_tick() * std::clamp<std::uint32_t>(time.periods, 1, shared_->fps);
  work.luts = luts_;
  work.kept = kept_;
  work.pool = pool_;
  work.repeated = repeated_;
  work.painted = painted_;
  work.start = shared_->now();
  // Has to precede snapshot, so that the copy holds this tick's transition and fade positions.
  advance(work);
  snapshot(work);
  arena_.execute([&] {
    take_inputs(work);
    mix_sound(work);
    compose(work);
    push_outputs(work);
    feed_headphones(work);
    publish_monitors(work);
  });
  // Every picture of the tick, and every reduced and stretched copy of one, is made by now.
  kept_->end_tick();
  repeated_->end_tick();
  painted_->end_tick();
  count_statistics(work);
  // Counted last, so the first tick publishes its monitors with the count at 0 and makes
  // thumbnails at once.
  ++ticks_;
}

void Mixer::advance(TickWork& work) {
  auto state = shared_->state.lock();
  work.stinger = advance_switching(*shared_, *state, work.start, ramp_step_);
}

// A copy lets the steps that read it work without the state lock, and a change made during the
// tick cannot split it between two states.
void Mixer::snapshot(TickWork& work) { work.snapshot = *shared_->state.lock(); }

void Mixer::take_inputs(TickWork& work) {
  sound_.begin(work, *shared_);
  auto inputs = shared_->inputs.lock();
  for (const Input& input : *inputs) {
    work.ids.push_back(input.id);
    // An existing entry is kept, so of two inputs with the same name the earlier one in the list
    // answers to it.
    work.names.try_emplace(input.config->name, input.id);
    work.configs.emplace(input.id, input.config);
    // A solid colour is stored as such and no frame is requested. An input with neither gets no
    // entry in either map.
    if (const auto color = input.runtime->solid_color())
      work.solids.emplace(input.id, Solid{shared_->width, shared_->height, *color});
    else if (auto frame = input.runtime->frame_at(work.picture_time, period_))
      work.frames.emplace(input.id, std::move(frame));
    if (input.runtime->take_end_notice()) shared_->events.lock()->push_back({EngineEventKind::End, input.id});
  }
  // Still under the list lock, so the sound comes from the same inputs as the pictures.
  sound_.add_inputs(work, *inputs, shared_->now());
}

void Mixer::mix_sound(TickWork& work) { sound_.mix_buses(work, *shared_); }

void Mixer::compose(TickWork& work) {
  // The pool's frame still holds old bytes, so compose_program has to write every pixel.
  auto program = pool_->take(shared_->width, shared_->height);
  compose_program(*program, work, *shared_, black_, shared_->now());
  work.program = pool_->share(std::move(program));
  const auto preview = work.snapshot.preview ? work.rendered(*work.snapshot.preview) : nullptr;
  work.preview = preview ? preview : black_;
  // Relaxed is enough because no other data depends on the flag. While it is off, `work.multiview`
  // stays null.
  if (shared_->multiview_on.load(std::memory_order_relaxed)) {
    auto multiview = pool_->take(shared_->width, shared_->height);
    compose_multiview(*multiview, work);
    work.multiview = pool_->share(std::move(multiview));
  }
}

void Mixer::push_outputs(TickWork& work) {
  // Two floats per sample frame, for stereo: 960 sample frames make 1920 zeros.
  const std::vector<float> silence(work.sample_frames * 2, 0.0f);
  auto outputs = shared_->outputs.lock();
  for (auto& slot : *outputs) {
    // A bus number past the end falls back to the last bus.
    const auto& bus = work.buses[std::min(slot.bus, bus_count - 1)];
    std::visit(
        [&](const auto& source) {
          using Source = std::decay_t<decltype(source)>;
          if constexpr (std::is_same_v<Source, OutputSource::Program>) {
            slot.output->push(work.program, bus, work.at);
          } else if constexpr (std::is_same_v<Source, OutputSource::Multiview>) {
            // An output set to the multiview gets the program while no multiview is composed.
            slot.output->push(work.multiview ? work.multiview : work.program, bus, work.at);
          } else {
            // An input output carries that input's own sound, not a bus. If picture or sound is
            // missing, black or silence takes its place, so the output is still fed in each tick.
            const auto picture = work.rendered(source.id);
            const auto sound = work.input_sound.find(source.id);
            slot.output->push(picture ? picture : black_, sound == work.input_sound.end() ? silence : sound->second,
                              work.at);
          }
        },
        slot.source.value);
  }
}

void Mixer::feed_headphones(const TickWork& work) { sound_.feed_headphones(work, *shared_); }

void Mixer::count_statistics(const TickWork& work) {
  using Seconds = std::chrono::duration<float>;
  using Milliseconds = std::chrono::duration<float, std::milli>;
  ++window_frames_;
  const auto now = shared_->now();
  // The window closes on the first tick at least a second after it opened, and the rate uses the
  // real length: 51 ticks in 1.02 s give 50.
  if (now - window_start_ < std::chrono::seconds(1)) return;
  {
    auto stats = shared_->stats.lock();
    stats->measured_fps = float(window_frames_) / Seconds(now - window_start_).count();
    // The time of the tick that closes the window, not an average over it.
    stats->tick_ms = std::max(Milliseconds(now - work.start).count(), 0.0f);
  }
  window_start_ = now;
  window_frames_ = 0;
}

void mixer_loop(const std::shared_ptr<Shared>& shared) {
  pthread_setname_np(pthread_self(), "mixer");
  Mixer mixer(shared);
  TickTime time{std::chrono::steady_clock::now(), 1};
  // Starts from the same instant as the first tick, so later instants are counted from it.
  Pacer pacer(Pacer::period_of(shared->fps), time.at);
  while (shared->running.load(std::memory_order_relaxed)) {
    mixer.tick(time);
    // Asked after the tick, so the time the tick took is taken into account.
    const Pacer::Wait wait = pacer.next(std::chrono::steady_clock::now());
    if (wait.late) ++shared->stats.lock()->late_frames;
    time = TickTime{wait.at, wait.periods};
    // `running` is read again after this sleep, so a stop takes effect once the current tick and
    // its wait are over.
    std::this_thread::sleep_for(wait.sleep);
  }
}

}  // namespace zelvan::studio
