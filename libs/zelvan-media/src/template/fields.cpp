/*
 * Works out which named fields a template's layers offer, with their kinds and starting values,
 * and builds text and clock layers. Layers are read in order and the first one to use a name
 * decides its kind. The plain and the clock field names are two halves of that one list, so a name
 * is never in both. Clock states are written as JSON and read back here, and paths are turned into
 * valid UTF-8 for showing.
 */
#include "zelvan/media/fields.hpp"

#include <algorithm>

#include "zelvan/base/utf8.hpp"
#include "zelvan/base/json.hpp"

namespace zelvan::media {

namespace {

// The field a layer defines, with its kind; none for a Rect.
struct LayerField {
  // Points into the layer it was taken from, so it must not outlive that layer.
  const std::string* name;
  FieldKind kind;
};

// The visitor has one overload per layer kind and no catch-all, so a new kind does not compile
// until someone decides here whether it defines a field.
std::optional<LayerField> layer_field(const Layer& layer) {
  struct Visitor {
    std::optional<LayerField> operator()(const kind::Text& k) const {
      return LayerField{&k.field, FieldKind::Text};
    }
    std::optional<LayerField> operator()(const kind::Ticker& k) const {
      return LayerField{&k.field, FieldKind::Ticker};
    }
    std::optional<LayerField> operator()(const kind::Image& k) const {
      return LayerField{&k.field, FieldKind::Image};
    }
    std::optional<LayerField> operator()(const kind::Clock& k) const {
      return LayerField{&k.field, FieldKind::Clock};
    }
    std::optional<LayerField> operator()(const kind::Rect&) const { return std::nullopt; }
  };
  return std::visit(Visitor{}, layer.kind);
}

// With `clock` true the names of clock fields, else those of all other kinds, in the order of
// field_kinds.
std::vector<std::string> names_where(const Template& t, bool clock) {
  std::vector<std::string> names;
  // field_kinds returns a fresh list that lives as long as the loop, so the names can be moved out
  // of it.
  for (auto& [name, kind] : t.field_kinds())
    if ((kind == FieldKind::Clock) == clock) names.push_back(std::move(name));
  return names;
}

// Members not set here keep the defaults of Layer.
Layer new_layer(std::string name, Box2 bounds, LayerKind kind) {
  Layer layer;
  layer.name = std::move(name);
  layer.bounds = bounds;
  layer.kind = std::move(kind);
  return layer;
}

}  // namespace

// Each byte that starts no valid UTF-8 sequence becomes U+FFFD.
std::string path_display_text(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = utf8::sequence_length(bytes, i);
    // Just the one bad byte is replaced and reading resumes at the next, so a stray byte between
    // "a" and "b" leaves both letters in place.
    if (length == 0) {
      text += "\uFFFD";
      ++i;
    } else {
      text.append(bytes, i, length);
      i += length;
    }
  }
  return text;
}

// The quoted names are the keys of the written state, so changing one breaks the reading of states
// already written. The defaults of `elapsed` and `tz` come from a default ClockState and follow
// the struct.
inline auto json_description(json::Of<ClockState>) {
  const ClockState standard;
  return json::record<ClockState>("ClockState", json::field("running_since", &ClockState::running_since),
                                  json::field("elapsed", &ClockState::elapsed, standard.elapsed),
                                  json::field("duration", &ClockState::duration),
                                  json::field("tz", &ClockState::tz, standard.tz));
}

// Text that cannot be read gives a default state without an error, so a caller cannot tell the two
// apart.
ClockState ClockState::parse(std::string_view text) {
  auto state = json::read<ClockState>(text);
  return state ? std::move(state).value() : ClockState{};
}

std::string ClockState::to_value() const {
  // Every field is an integer or null, so writing cannot fail.
  return json::write_compact(*this).value();
}

// A Text layer "title" followed by a Clock layer "title" gives one entry, of kind Text.
std::vector<std::pair<std::string, FieldKind>> Template::field_kinds() const {
  std::vector<std::pair<std::string, FieldKind>> list;
  for (const Layer& layer : layers) {
    const auto field = layer_field(layer);
    // A Rect, or a layer whose field name is empty, offers nothing to fill in.
    if (!field || field->name->empty()) continue;
    const bool known =
        std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.first == *field->name; });
    if (!known) list.emplace_back(*field->name, field->kind);
  }
  return list;
}

std::vector<std::string> Template::fields() const { return names_where(*this, false); }

std::vector<std::string> Template::clock_fields() const { return names_where(*this, true); }

// try_emplace keeps the value already there, so of two layers sharing a field the first one's
// content is the default. Clock layers add no value, as their text is computed from state and
// time.
FieldValues Template::default_values() const {
  FieldValues values;
  for (const Layer& layer : layers) {
    if (const auto* text = std::get_if<kind::Text>(&layer.kind); text && !text->field.empty())
      values.try_emplace(text->field, text->text);
    else if (const auto* ticker = std::get_if<kind::Ticker>(&layer.kind); ticker && !ticker->field.empty())
      values.try_emplace(ticker->field, ticker->text);
    else if (const auto* image = std::get_if<kind::Image>(&layer.kind); image && !image->field.empty())
      values.try_emplace(image->field, path_display_text(image->path));
  }
  return values;
}

// Properties of kind::Text that are not among the parameters keep their defaults.
Layer text_layer(std::string name, std::string field, std::string text, Box2 bounds, float size, bool bold,
                 Rgba color, Align align) {
  kind::Text content;
  content.field = std::move(field);
  content.text = std::move(text);
  content.size = size;
  content.bold = bold;
  content.color = color;
  content.align = align;
  return new_layer(std::move(name), bounds, std::move(content));
}

// Like text_layer, but the layer has no text of its own: mode, format and duration describe how to
// make it.
Layer clock_layer(std::string name, std::string field, Box2 bounds, float size, Rgba color, Align align,
                  bool bold, ClockMode mode, std::string format, float duration) {
  kind::Clock content;
  content.field = std::move(field);
  content.size = size;
  content.bold = bold;
  content.color = color;
  content.align = align;
  content.mode = mode;
  content.format = std::move(format);
  content.duration = duration;
  return new_layer(std::move(name), bounds, std::move(content));
}

}  // namespace zelvan::media
