#include "app/audio/update.hpp"

#include <utility>

#include "app/ops/notify.hpp"

namespace zelvan::studio {
namespace {

// Every headphone message ends here; the engine keeps the source and volume either way.
void set_headphones(Studio& s, bool on, MonitorSource source, float volume, bool report) {
  auto status = s.engine->set_headphones(on, std::move(source), volume);
  if (!status && report) fail(s, std::move(status).error());
}

}  // namespace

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

}  // namespace zelvan::studio
