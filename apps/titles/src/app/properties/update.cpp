// The property edits of the panels and the hex colour fields.
#include <cctype>

#include <fmt/format.h>

#include "ops/notify.hpp"
#include "ops/selection.hpp"
#include "ops/show.hpp"
#include "playout/update.hpp"
#include "properties/edit.hpp"
#include "properties/update.hpp"
#include "undo/update.hpp"

namespace zelvan::titles {
namespace {

constexpr ColorTarget all_targets[] = {ColorTarget::Main, ColorTarget::Outline, ColorTarget::Shadow,
                                       ColorTarget::Gradient, ColorTarget::Border};

// An untouched field value keeps following the layer's own text.
void follow_text(App& app, const media::Layer& layer, const std::string& new_text) {
  const auto follow = [&](const auto& k) {
    auto it = app.values.find(k.field);
    if (it != app.values.end() && it->second == k.text) it->second = new_text;
  };
  if (const auto* t = std::get_if<media::kind::Text>(&layer.kind)) follow(*t);
  if (const auto* t = std::get_if<media::kind::Ticker>(&layer.kind)) follow(*t);
}

}  // namespace

std::optional<std::uint32_t> properties::read_hex(std::string_view text) {
  constexpr std::string_view space = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(space) - first + 1);
  while (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  // The number reading takes a leading plus sign, and so does this field.
  std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value =
        value * 16 +
        std::uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
  }
  return value;
}

void properties::reset_hex(App& app) {
  app.hex_texts.clear();
  const auto i = layers::selected_index(app);
  if (!i) return;
  for (ColorTarget target : all_targets)
    if (auto c = edit::color(app.tmpl.layers[*i], target))
      app.hex_texts[target] = fmt::format("#{:02x}{:02x}{:02x}", (*c)[0], (*c)[1], (*c)[2]);
}

Task handle(App& app, const Message::EditLayer& m) {
  if (!app.selected) return {};
  // A text the file could not be opened with again is not taken.
  if (const auto i = layers::selected_index(app)) {
    media::Layer edited = app.tmpl.layers[*i];
    edit::apply(edited, m.edit);
    if (auto limited = media::check_layer_limits(edited); !limited) {
      notification::notify(app, limited.error().to_string());
      return {};
    }
  }
  if (edit::continuous(m.edit))
    undo::continuous_checkpoint(app, *app.selected, m.edit.index());
  else
    undo::checkpoint(app);
  const auto i = layers::selected_index(app);
  if (!i) return {};
  media::Layer& layer = app.tmpl.layers[*i];
  if (const auto* text = m.edit.get_if<Edit::Text>()) follow_text(app, layer, text->text);
  edit::apply(layer, m.edit);
  if (m.edit.is<Edit::Field>() || m.edit.is<Edit::Text>()) playout::sync_values(app);
  if (m.edit.is<Edit::Color>() || m.edit.is<Edit::Gradient>()) properties::reset_hex(app);
  show_title(app);
  return {};
}

// The field keeps the typing in every case; the colour changes only for a whole colour.
Task handle(App& app, const Message::ColorHex& m) {
  const auto value = properties::read_hex(m.text);
  const auto i = layers::selected_index(app);
  if (value && i) {
    if (auto current = edit::color(app.tmpl.layers[*i], m.target)) {
      const Edit e = Edit::Color{{std::uint8_t(*value >> 16), std::uint8_t((*value >> 8) & 255),
                                  std::uint8_t(*value & 255), (*current)[3]},
                                 m.target};
      undo::continuous_checkpoint(app, *i, e.index());
      edit::apply(app.tmpl.layers[*i], e);
      show_title(app);
    }
  }
  app.hex_texts[m.target] = m.text;
  return {};
}

}  // namespace zelvan::titles
