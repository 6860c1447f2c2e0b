#include "app/alerts/state_document.hpp"

#include "zelvan/base/json.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan::studio::alerts {

namespace {

void write_id_or_null(json::Writer& w, const std::optional<std::uint64_t>& id) {
  if (id) {
    w.write_unsigned(*id);
  } else {
    w.write_null();
  }
}

// Members are written in byte order of their names, as the document asks.
void write_document(json::Writer& w, const Studio& s) {
  w.begin_object();
  w.key("fadeToBlack");
  w.write_bool(s.engine_state.ftb);
  w.key("inputs");
  w.begin_array();
  for (std::size_t i = 0; i < s.inputs.size(); ++i) {
    const InputInfo& input = s.inputs[i];
    w.next_element();
    w.begin_object();
    w.key("id");
    w.write_unsigned(input.id);
    w.key("mute");
    w.write_bool(input.config.muted);
    w.key("name");
    w.write_string(utf8::replace_invalid(input.config.name));
    w.key("number");
    w.write_unsigned(i + 1);
    w.end_object();
  }
  w.end_array();
  w.key("overlays");
  w.begin_array();
  for (const auto& overlay : s.engine_state.overlays) {
    w.next_element();
    write_id_or_null(w, overlay.on ? overlay.input : std::nullopt);
  }
  w.end_array();
  w.key("preview");
  write_id_or_null(w, s.engine_state.preview);
  w.key("program");
  write_id_or_null(w, s.engine_state.program);
  w.key("recording");
  w.write_bool(s.recording.has_value());
  w.key("stingers");
  w.begin_array();
  for (const auto& slot : s.settings.stingers) {
    w.next_element();
    w.write_bool(slot.has_value());
  }
  w.end_array();
  w.key("streaming");
  w.write_bool(!s.streams.empty());
  w.end_object();
}

}  // namespace

std::string state_document(const Studio& s) {
  // Nothing in it can fail to write: names are made valid UTF-8 and there are no floats.
  return json::run_writer(
             json::Style::Compact,
             [](json::Writer& w, const void* studio) { write_document(w, *static_cast<const Studio*>(studio)); }, &s)
      .value();
}

void publish_state(Studio& s) {
  if (!s.remote) return;
  s.remote->state->set(state_document(s));
}

}  // namespace zelvan::studio::alerts
