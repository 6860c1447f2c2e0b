// The JSON form of templates and layers, the template file and the layer text.
#include "zelvan/media/template.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "zelvan/base/file_read.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/json.hpp"
#include "zelvan/base/overloaded.hpp"

namespace zelvan::media {

// The separator is a bullet with three spaces on either side, so that neighbouring repeats of a
// ticker text stay apart.
std::string ticker_separator() { return "   \u2022   "; }

std::string clock_format() { return "MM:SS"; }

// The strings are the JSON spellings of the kinds. Reordering or renaming the enumerators leaves
// existing files readable, but changing a string does not.
inline auto json_description(json::Of<AnimKind>) {
  return json::enumeration<AnimKind>({
      {"None", AnimKind::None},
      {"Fade", AnimKind::Fade},
      {"SlideLeft", AnimKind::SlideLeft},
      {"SlideRight", AnimKind::SlideRight},
      {"SlideTop", AnimKind::SlideTop},
      {"SlideBottom", AnimKind::SlideBottom},
      {"WipeLeft", AnimKind::WipeLeft},
      {"WipeRight", AnimKind::WipeRight},
      {"WipeTop", AnimKind::WipeTop},
      {"WipeBottom", AnimKind::WipeBottom},
      {"Scale", AnimKind::Scale},
  });
}

inline auto json_description(json::Of<Box2>) {
  return json::record<Box2>("Box2", json::field("x", &Box2::x), json::field("y", &Box2::y),
                            json::field("w", &Box2::w), json::field("h", &Box2::h));
}

// The third argument of each field comes from a default-constructed Anim, so the values declared
// with the struct are the only copy of them and a change there carries over to the JSON form.
inline auto json_description(json::Of<Anim>) {
  const Anim standard;
  return json::record<Anim>("Anim", json::field("kind", &Anim::kind, standard.kind),
                            json::field("duration", &Anim::duration, standard.duration),
                            json::field("delay", &Anim::delay, standard.delay));
}

// Name, bounds and kind are given no standard value, while visibility and the two animations take
// theirs from a default-constructed Layer.
inline auto json_description(json::Of<Layer>) {
  const Layer standard;
  return json::record<Layer>("Layer", json::field("name", &Layer::name),
                             json::field("bounds", &Layer::bounds), json::field("kind", &Layer::kind),
                             json::field("visible", &Layer::visible, standard.visible),
                             json::field("anim_in", &Layer::anim_in, standard.anim_in),
                             json::field("anim_out", &Layer::anim_out, standard.anim_out));
}

// The format tag is described like any other field, so reading alone accepts a foreign tag;
// from_json compares it afterwards.
inline auto json_description(json::Of<Template>) {
  return json::record<Template>("Template", json::field("format", &Template::format),
                                json::field("name", &Template::name),
                                json::field("layers", &Template::layers));
}

// The descriptions above have deduced return types and can be used only after their definitions.
// These four functions have plain signatures, so a declaration is enough for other modules to read
// and write layers and templates.
void json_read(json::Reader& r, Layer& out) { json::description<Layer>().read(r, out); }
void json_write(json::Writer& w, const Layer& value) { json::description<Layer>().write(w, value); }
void json_read(json::Reader& r, Template& out) { json::description<Template>().read(r, out); }
void json_write(json::Writer& w, const Template& value) { json::description<Template>().write(w, value); }

namespace {

// Larger than any template a person could make; a bigger file is not read into memory at all.
constexpr std::uintmax_t max_template_file_bytes = 64u << 20;

// Size is bounded during the read and the encoding is checked before the text goes to the JSON
// reader, so each problem gets its own message instead of a parse error.
Result<std::string> read_text_file(const std::filesystem::path& path) {
  auto text = read_file_bounded(path, {max_template_file_bytes, "the file is too large to be a title template"});
  if (!text) return text;
  if (!utf8::valid(*text)) return Error("stream did not contain valid UTF-8");
  return text;
}

}  // namespace

namespace {

// With what = "the text of layer 2" and bytes = 70000 the message begins "the text of layer 2 is
// 70000 bytes long".
Error too_long(std::string_view what, std::size_t bytes) {
  return Error(std::string(what) + " is " + std::to_string(bytes) + " bytes long; at most " +
               std::to_string(max_template_text_bytes) + " are allowed");
}

// The first text of the layer beyond max_template_text_bytes; `of` names the layer.
std::optional<Error> layer_text_too_long(const Layer& layer, std::string_view of) {
  std::optional<Error> refused;
  // Only the first excess is kept: once refused is set, later checks change nothing, so the order
  // of the calls below decides which text is reported. A text of exactly the limit passes.
  const auto check = [&](std::string_view what, std::size_t bytes) {
    if (!refused && bytes > max_template_text_bytes) refused = too_long(std::string(what) + std::string(of), bytes);
  };
  check("the name", layer.name.size());
  // Each layer kind has its own handler and there is no catch-all, so a kind added to the variant
  // does not compile until its texts are considered here. Rect has an empty handler because it has
  // no text of its own.
  std::visit(Overloaded{
                 [&](const kind::Text& k) {
                   check("the field name", k.field.size());
                   check("the text", k.text.size());
                   check("the font name", k.style.font.size());
                 },
                 [&](const kind::Rect&) {},
                 [&](const kind::Image& k) {
                   check("the field name", k.field.size());
                   check("the picture path", k.path.native().size());
                 },
                 [&](const kind::Ticker& k) {
                   check("the field name", k.field.size());
                   check("the text", k.text.size());
                   check("the separator", k.separator.size());
                   check("the font name", k.style.font.size());
                 },
                 [&](const kind::Clock& k) {
                   check("the field name", k.field.size());
                   check("the clock format", k.format.size());
                   check("the target time", k.target.size());
                   check("the font name", k.style.font.size());
                 },
             },
             layer.kind);
  return refused;
}

}  // namespace

Status check_layer_limits(const Layer& layer) {
  if (auto refused = layer_text_too_long(layer, " of the layer")) return std::move(*refused);
  return ok_status();
}

// The layer count is tested first, which bounds the loop below. The first violation ends the
// check, so the caller gets one message even when several limits are exceeded.
Status check_template_limits(const Template& tmpl) {
  if (tmpl.layers.size() > max_template_layers) {
    return Error("the template has " + std::to_string(tmpl.layers.size()) + " layers; at most " +
                 std::to_string(max_template_layers) + " are allowed");
  }
  if (tmpl.name.size() > max_template_text_bytes) return too_long("the template name", tmpl.name.size());
  for (std::size_t i = 0; i < tmpl.layers.size(); ++i) {
    // Layers are counted from 1 in messages: a long font name at index 2 is reported as "the font
    // name of layer 3".
    if (auto refused = layer_text_too_long(tmpl.layers[i], " of layer " + std::to_string(i + 1)))
      return std::move(*refused);
  }
  return ok_status();
}

// The tag is compared before the limits, so a JSON file of another format that still parses is
// reported as not being a title rather than as having too many layers or too long a text.
Result<Template> Template::from_json(std::string_view text) {
  auto parsed = json::read<Template>(text);
  if (!parsed) return parsed;
  if (parsed->format != template_format_tag) return Error("not a Zelvan title");
  if (auto capped = check_template_limits(*parsed); !capped) return std::move(capped).error();
  return parsed;
}

Result<Template> Template::load(const std::filesystem::path& path) {
  auto text = read_text_file(path);
  if (!text) return std::move(text).error();
  return from_json(*text);
}

Result<std::string> Template::to_json() const { return json::write_pretty(*this); }

// The limits that from_json applies are applied here first, and the text is complete before the
// path is touched. A template over a limit, or one that cannot be serialised, therefore leaves an
// existing file as it was.
Status Template::save(const std::filesystem::path& path) const {
  if (auto capped = check_template_limits(*this); !capped) return capped;
  auto text = to_json();
  if (!text) return std::move(text).error();
  return write_file_atomic(path, *text);
}

Result<std::string> layer_to_text(const Layer& layer) { return json::write_compact(layer); }

// A lone layer carries no format tag, so parsing and the length limits are the only tests. They
// are the same limits a layer meets inside a template, but the message says "of the layer" because
// there is no position to name.
Result<Layer> layer_from_text(std::string_view text) {
  auto layer = json::read<Layer>(text);
  if (!layer) return layer;
  if (auto limited = check_layer_limits(*layer); !limited) return std::move(limited).error();
  return layer;
}

Result<std::string> kind_to_text(const LayerKind& kind) { return json::write_compact(kind); }

}  // namespace zelvan::media
