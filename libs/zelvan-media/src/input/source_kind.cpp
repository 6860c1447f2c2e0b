/*
 * Copies, compares and names the kinds of input. The fixed name comes from a kind's descriptor,
 * while the default name comes from its own device, address, headline or path, with a translated
 * word where these give none.
 */
#include "zelvan/media/source_kind.hpp"
#include "zelvan/base/large_one_of_impl.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/media/gst.hpp"

#include <glib.h>

namespace zelvan::media {

// Defaulted out of line, so these members are generated here, where large_one_of_impl.hpp is
// included, and not in each file that uses SourceKind.
SourceKind::SourceKind() = default;
SourceKind::SourceKind(const SourceKind&) = default;
SourceKind::SourceKind(SourceKind&&) noexcept = default;
SourceKind& SourceKind::operator=(const SourceKind&) = default;
SourceKind& SourceKind::operator=(SourceKind&&) noexcept = default;
SourceKind::~SourceKind() = default;

bool operator==(const SourceKind& a, const SourceKind& b) {
  using Kinds = SourceKind::LargeOneOf;
  // Without the casts this operator would call itself without end.
  return static_cast<const Kinds&>(a) == static_cast<const Kinds&>(b);
}
std::string_view SourceKind::name() const noexcept {
  return with_descriptor(*this, [](auto descriptor, const auto&) { return descriptor.name; });
}

namespace {

// The last named component of `path`: separators at the end and "." components do not count.
// None for an empty path, the root folder and a path ending in "..".
std::optional<std::string> file_name(const std::filesystem::path& path) {
  std::optional<std::string> last;
  // "/media/clips/" gives "/", "media", "clips" and an empty part, so "clips" stays the last.
  for (const auto& part : path) {
    const std::string& text = part.native();
    if (text.empty() || text == ".") continue;
    last = text;
  }
  if (!last || *last == ".." || *last == "/") return std::nullopt;
  // A file name may hold bytes that are not UTF-8; GLib puts replacement characters in their
  // place.
  return gst::take_string(g_utf8_make_valid(last->data(), static_cast<gssize>(last->size())));
}

// The name without its last extension; a name whose only dot leads it stays whole.
std::optional<std::string> file_stem(const std::filesystem::path& path) {
  auto name = file_name(path);
  if (!name) return std::nullopt;
  const auto dot = name->rfind('.');
  // "talk.tar.gz" becomes "talk.tar", while ".hidden" has its only dot at 0 and stays whole.
  if (dot == std::string::npos || dot == 0) return name;
  return name->substr(0, dot);
}

}  // namespace

std::string SourceKind::default_name(const Translate& t) const {
  // Files and images keep their extension, templates and presentations lose it. An empty device,
  // address or headline is returned as it is, with no translated word instead.
  return visit(Overloaded{
      [](const Camera& k) { return k.device; },
      [](const Microphone& k) { return k.device; },
      [](const Stream& k) { return k.url; },
      [](const Browser& k) { return k.url; },
      [](const Title& k) { return k.headline; },
      [&](const File& k) { return file_name(k.path).value_or(t("studio.input.file")); },
      [&](const Image& k) { return file_name(k.path).value_or(t("studio.input.file")); },
      [&](const Template& k) { return file_stem(k.path).value_or(t("studio.input.title")); },
      [&](const Presentation& k) { return file_stem(k.path).value_or(t("studio.input.presentation")); },
      [&](const Color&) { return t("studio.input.color"); },
      [&](const TestPattern&) { return t("studio.input.test_pattern"); },
      [&](const DataTitle&) { return t("studio.input.data_title"); },
      [&](const TemplateLive&) { return t("studio.input.template_live"); },
      [&](const Screen&) { return t("studio.input.screen"); },
      [&](const SystemAudio&) { return t("studio.input.system_audio"); },
      [&](const Playlist&) { return t("studio.input.playlist"); },
  });
}

}  // namespace zelvan::media
