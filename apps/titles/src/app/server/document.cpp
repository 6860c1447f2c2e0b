#include "server/document.hpp"

#include <mutex>

#include "zelvan/base/json.hpp"

namespace zelvan::titles {
namespace {

struct Document {
  media::Template tmpl;
  media::FieldValues values;
  bool visible = false;
  std::optional<std::int64_t> shown_at_ms;
  std::optional<std::int64_t> hidden_at_ms;
};

auto json_description(json::Of<Document>) {
  return json::record<Document>("Document", json::field("template", &Document::tmpl),
                                json::field("values", &Document::values), json::field("visible", &Document::visible),
                                json::field("shown_at_ms", &Document::shown_at_ms),
                                json::field("hidden_at_ms", &Document::hidden_at_ms));
}

Document copy_of(Live& live) {
  const std::lock_guard lock(live.mutex);
  return Document{live.tmpl, live.values, live.visible, live.shown_at_ms, live.hidden_at_ms};
}

}  // namespace

Result<std::string> on_air_document(Live& live) { return json::write_compact(copy_of(live)); }

}  // namespace zelvan::titles
