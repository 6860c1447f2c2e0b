// The JSON form of templates and layers, the template file and the layer text.
#include "zelvan/media/template.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "zelvan/base/file_read.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/json.hpp"

namespace zelvan::media {

std::string ticker_separator() { return "   \u2022   "; }

std::string clock_format() { return "MM:SS"; }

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

inline auto json_description(json::Of<Anim>) {
  const Anim standard;
  return json::record<Anim>("Anim", json::field("kind", &Anim::kind, standard.kind),
                            json::field("duration", &Anim::duration, standard.duration),
                            json::field("delay", &Anim::delay, standard.delay));
}

inline auto json_description(json::Of<Layer>) {
  const Layer standard;
  return json::record<Layer>("Layer", json::field("name", &Layer::name),
                             json::field("bounds", &Layer::bounds), json::field("kind", &Layer::kind),
                             json::field("visible", &Layer::visible, standard.visible),
                             json::field("anim_in", &Layer::anim_in, standard.anim_in),
                             json::field("anim_out", &Layer::anim_out, standard.anim_out));
}

inline auto json_description(json::Of<Template>) {
  return json::record<Template>("Template", json::field("format", &Template::format),
                                json::field("name", &Template::name),
                                json::field("layers", &Template::layers));
}

void json_read(json::Reader& r, Layer& out) { json::description<Layer>().read(r, out); }
void json_write(json::Writer& w, const Layer& value) { json::description<Layer>().write(w, value); }
void json_read(json::Reader& r, Template& out) { json::description<Template>().read(r, out); }
void json_write(json::Writer& w, const Template& value) { json::description<Template>().write(w, value); }

namespace {

// Larger than any template a person could make; a bigger file is not read into memory at all.
constexpr std::uintmax_t max_template_file_bytes = 64u << 20;

Result<std::string> read_text_file(const std::filesystem::path& path) {
  auto text = read_file_bounded(path, {max_template_file_bytes, "the file is too large to be a title template"});
  if (!text) return text;
  if (!utf8::valid(*text)) return Error("stream did not contain valid UTF-8");
  return text;
}

}  // namespace

Status check_layer_cap(const Template& tmpl) {
  if (tmpl.layers.size() <= max_template_layers) return ok_status();
  return Error("the template has " + std::to_string(tmpl.layers.size()) + " layers; at most " +
               std::to_string(max_template_layers) + " are allowed");
}

Result<Template> Template::from_json(std::string_view text) {
  auto parsed = json::read<Template>(text);
  if (!parsed) return parsed;
  if (parsed->format != template_format_tag) return Error("not a Zelvan title");
  if (auto capped = check_layer_cap(*parsed); !capped) return std::move(capped).error();
  return parsed;
}

Result<Template> Template::load(const std::filesystem::path& path) {
  auto text = read_text_file(path);
  if (!text) return std::move(text).error();
  return from_json(*text);
}

Result<std::string> Template::to_json() const { return json::write_pretty(*this); }

Status Template::save(const std::filesystem::path& path) const {
  if (auto capped = check_layer_cap(*this); !capped) return capped;
  auto text = to_json();
  if (!text) return std::move(text).error();
  return write_file_atomic(path, *text);
}

Result<std::string> layer_to_text(const Layer& layer) { return json::write_compact(layer); }

Result<Layer> layer_from_text(std::string_view text) { return json::read<Layer>(text); }

Result<std::string> kind_to_text(const LayerKind& kind) { return json::write_compact(kind); }

}  // namespace zelvan::media
