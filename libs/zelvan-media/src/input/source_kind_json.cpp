/*
 * Describes the input kinds, the title card and its layout as JSON, and reads and writes them
 * through these descriptions. Each description is a static inside its function, made on the first
 * call and shared by reading and writing, so both sides use the same names. Title cards and
 * layouts go straight through theirs, while a SourceKind is converted to or from a std::variant on
 * the way.
 */
#include "zelvan/media/source_kind_json.hpp"

#include <utility>
#include <variant>

namespace zelvan::media {
namespace {

// The description reads and writes a std::variant of the kinds, which SourceKind does not keep
// its alternative in: each side converts here.
using KindVariant = SourceKind::Apply<std::variant>;

// JSON holds these strings, not the enumerators' numbers: the enumerators can be reordered freely,
// but a changed string no longer matches JSON written before.
const auto& title_layout_description() {
  static const auto description = json::enumeration<TitleLayout>({{"LowerThird", TitleLayout::LowerThird},
                                                                  {"Centered", TitleLayout::Centered},
                                                                  {"TopBanner", TitleLayout::TopBanner}});
  return description;
}

// Each key is paired with a member pointer, so a member can be renamed in C++ while its key stays.
const auto& title_spec_description() {
  static const auto description = json::record<TitleSpec>(
      "TitleSpec", json::field("headline", &TitleSpec::headline), json::field("subline", &TitleSpec::subline),
      json::field("layout", &TitleSpec::layout), json::field("text_rgb", &TitleSpec::text_rgb),
      json::field("bar_rgba", &TitleSpec::bar_rgba), json::field("accent_rgb", &TitleSpec::accent_rgb),
      json::field("avatar", &TitleSpec::avatar));
  return description;
}

// The tag of a kind in JSON is the same descriptor name that SourceKind::name() returns, so the
// two cannot drift apart.
template <class Kind>
constexpr std::string_view name_of = SourceKindDescriptor<Kind>::name;

// KindVariant follows SourceKind's own list of kinds, but the forms here are written by hand: a
// new kind needs its entry too. Kinds without data are unit variants, and Title is a newtype
// variant, with no fields listed here.
const auto& source_kind_description() {
  using K = SourceKind;
  static const auto description = json::variants<KindVariant>(
      "SourceKind",
      json::struct_variant<K::Camera>(name_of<K::Camera>, json::field("device", &K::Camera::device),
                                      json::field("audio", &K::Camera::audio)),
      json::struct_variant<K::Microphone>(name_of<K::Microphone>, json::field("device", &K::Microphone::device)),
      json::struct_variant<K::File>(name_of<K::File>, json::field("path", &K::File::path),
                                    json::field("looping", &K::File::looping)),
      json::struct_variant<K::Stream>(name_of<K::Stream>, json::field("url", &K::Stream::url)),
      json::struct_variant<K::Image>(name_of<K::Image>, json::field("path", &K::Image::path)),
      json::struct_variant<K::Color>(name_of<K::Color>, json::field("rgba", &K::Color::rgba)),
      json::unit_variant<K::TestPattern>(name_of<K::TestPattern>), json::newtype_variant<K::Title>(name_of<K::Title>),
      json::struct_variant<K::DataTitle>(name_of<K::DataTitle>, json::field("url", &K::DataTitle::url),
                                         json::field("layout", &K::DataTitle::layout)),
      json::struct_variant<K::Template>(name_of<K::Template>, json::field("path", &K::Template::path),
                                        json::field("values", &K::Template::values)),
      json::struct_variant<K::TemplateLive>(name_of<K::TemplateLive>, json::field("url", &K::TemplateLive::url)),
      json::unit_variant<K::Screen>(name_of<K::Screen>), json::unit_variant<K::SystemAudio>(name_of<K::SystemAudio>),
      json::struct_variant<K::Playlist>(name_of<K::Playlist>, json::field("items", &K::Playlist::items),
                                        json::field("image_secs", &K::Playlist::image_secs),
                                        json::field("looping", &K::Playlist::looping)),
      json::struct_variant<K::Presentation>(name_of<K::Presentation>, json::field("path", &K::Presentation::path)),
      json::struct_variant<K::Browser>(name_of<K::Browser>, json::field("url", &K::Browser::url),
                                       json::field("transparent", &K::Browser::transparent)));
  return description;
}

}  // namespace

void json_read(json::Reader& r, SourceKind& out) {
  // Starts as the first kind, default-made, until the description reads the real one into it. The
  // caller's object is not touched before that read has returned.
  KindVariant kind;
  source_kind_description().read(r, kind);
  // The variant is visited as an rvalue, so the kind's strings and lists are moved into the
  // result, not copied.
  out = std::visit([](auto&& k) { return SourceKind(std::move(k)); }, std::move(kind));
}
void json_write(json::Writer& w, const SourceKind& value) {
  // The visit sees the kind as const, so the variant gets a full copy; this temporary lives until
  // write returns.
  source_kind_description().write(w, value.visit([](const auto& k) { return KindVariant(k); }));
}

// No conversion is needed here: the description fills the caller's own object.
void json_read(json::Reader& r, TitleSpec& out) { title_spec_description().read(r, out); }
void json_write(json::Writer& w, const TitleSpec& value) { title_spec_description().write(w, value); }

void json_read(json::Reader& r, TitleLayout& out) { title_layout_description().read(r, out); }
void json_write(json::Writer& w, TitleLayout value) { title_layout_description().write(w, value); }

}  // namespace zelvan::media
