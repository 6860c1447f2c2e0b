#include "app/switcher/update.hpp"

#include <utility>

namespace zelvan::studio {

namespace switcher {
std::chrono::nanoseconds transition_duration(std::uint32_t ms) {
  return std::chrono::seconds(ms / 1000) + std::chrono::nanoseconds(std::uint64_t{ms % 1000} * 1'000'000);
}
}  // namespace switcher

namespace {

// A slider let go within this distance of an end is at that end.
constexpr float tbar_end = 0.001f;

void take_with_chosen_transition(Studio& s) {
  s.engine->transition(s.settings.transition, switcher::transition_duration(s.settings.transition_ms));
}

// Every headphone message ends here; the engine keeps the source and volume either way.
void set_headphones(Studio& s, bool on, MonitorSource source, float volume, bool report) {
  auto status = s.engine->set_headphones(on, std::move(source), volume);
  if (!status && report) s.fail(std::move(status).error());
}

}  // namespace

ui::Task<Message> handle(Studio& s, const Message::Preview& m) {
  s.engine->set_preview(m.id);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::QuickPlay& m) {
  s.engine->set_preview(m.id);
  take_with_chosen_transition(s);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Cut&) {
  s.engine->transition(TransitionKind::Cut, std::chrono::nanoseconds::zero());
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Auto&) {
  take_with_chosen_transition(s);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SetTransition& m) {
  s.settings.transition = m.kind;
  s.save_settings();
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SetTransitionMs& m) {
  s.settings.transition_ms = m.ms;
  s.save_settings();
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::TBar& m) {
  s.tbar = m.position;
  s.engine->set_tbar(m.position);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::TBarReleased&) {
  if (s.tbar >= 1.0f - tbar_end || s.tbar <= tbar_end) s.tbar = 0.0f;
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Overlay& m) {
  s.engine->toggle_overlay(m.slot, m.id);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::OverlayOff& m) {
  s.engine->overlay_off(m.slot);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Ftb&) {
  s.engine->toggle_ftb();
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Stinger& m) {
  s.engine->play_stinger(m.slot);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Play& m) {
  s.engine->play(m.id);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Pause& m) {
  s.engine->pause(m.id);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Restart& m) {
  s.engine->restart(m.id);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Seek& m) {
  s.engine->seek(m.id, m.position);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Step& m) {
  s.engine->step_input(m.id, m.step);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SubMixSelect& m) {
  s.engine->set_submix_active(m.id, m.index);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Volume& m) {
  s.engine->set_volume(m.id, m.volume);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Mute& m) {
  s.engine->toggle_mute(m.id);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AudioFollow& m) {
  s.engine->toggle_audio_follow(m.id);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Bus& m) {
  s.engine->toggle_bus(m.id, m.bus);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Solo& m) {
  const auto& e = s.engine_state;
  const auto* solo = e.headphones_source.get_if<MonitorSource::Solo>();
  MonitorSource source = solo && solo->input == m.id ? MonitorSource(MonitorSource::Master{})
                                                   : MonitorSource(MonitorSource::Solo{m.id});
  set_headphones(s, true, std::move(source), e.headphones_volume, true);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::MasterVolume& m) {
  s.engine->set_master_volume(m.volume);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::MasterMute&) {
  s.engine->toggle_master_mute();
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::BusVolume& m) {
  s.engine->set_bus_volume(m.bus, m.volume);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::BusMute& m) {
  s.engine->toggle_bus_mute(m.bus);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::Headphones& m) {
  const auto& e = s.engine_state;
  set_headphones(s, m.on, e.headphones_source, e.headphones_volume, true);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::HeadphonesSource& m) {
  set_headphones(s, true, m.source, s.engine_state.headphones_volume, true);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::HeadphonesVolume& m) {
  const auto& e = s.engine_state;
  set_headphones(s, e.headphones_on, e.headphones_source, m.volume, false);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::ClearDrawing&) {
  s.engine->clear_drawing();
  return {};
}

}  // namespace zelvan::studio
