#include "app/alerts/state_document.hpp"

#include <nlohmann/json.hpp>

namespace zelvan::studio::alerts {

namespace {

using Json = nlohmann::json;

Json id_or_null(const std::optional<std::uint64_t>& id) { return id ? Json(*id) : Json(nullptr); }

}  // namespace

std::string state_document(const Studio& s) {
  // nlohmann's objects keep their members sorted by name, which is the order the document asks.
  Json inputs = Json::array();
  for (std::size_t i = 0; i < s.inputs.size(); ++i) {
    const InputInfo& input = s.inputs[i];
    inputs.push_back({{"id", input.id}, {"mute", input.config.muted}, {"name", input.config.name}, {"number", i + 1}});
  }
  Json overlays = Json::array();
  for (const auto& overlay : s.engine_state.overlays)
    overlays.push_back(overlay.on ? id_or_null(overlay.input) : Json(nullptr));
  Json stingers = Json::array();
  for (const auto& slot : s.settings.stingers) stingers.push_back(slot.has_value());

  const Json document = {{"fadeToBlack", s.engine_state.ftb},
                         {"inputs", std::move(inputs)},
                         {"overlays", std::move(overlays)},
                         {"preview", id_or_null(s.engine_state.preview)},
                         {"program", id_or_null(s.engine_state.program)},
                         {"recording", s.recording.has_value()},
                         {"stingers", std::move(stingers)},
                         {"streaming", !s.streams.empty()}};
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void publish_state(Studio& s) {
  if (!s.remote) return;
  s.remote->state->set(state_document(s));
}

}  // namespace zelvan::studio::alerts
