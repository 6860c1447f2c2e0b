#include "app/inputs/update.hpp"

namespace zelvan::studio {

ui::Task<Message> handle(Studio& s, const Message::Remove& m) {
  s.engine->remove_input(m.id);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::MoveInput& m) {
  s.engine->move_input(m.id, m.step);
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

ui::Task<Message> handle(Studio& s, const Message::InputsScrolled& m) {
  s.inputs_viewport = m.viewport;
  return {};
}

}  // namespace zelvan::studio
