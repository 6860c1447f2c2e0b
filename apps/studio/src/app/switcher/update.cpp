#include "app/ops/settings.hpp"
#include "app/switcher/update.hpp"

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
  save_settings(s);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SetTransitionMs& m) {
  s.settings.transition_ms = m.ms;
  save_settings(s);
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

ui::Task<Message> handle(Studio& s, const Message::ClearDrawing&) {
  s.engine->clear_drawing();
  return {};
}

}  // namespace zelvan::studio
