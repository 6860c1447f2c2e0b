#pragma once
// The JSON forms of SourceKind's kinds, made once (source_kind_forms.cpp) for their reading
// (source_kind_json_read.cpp) and their writing (source_kind_json_write.cpp): a file that made,
// read and wrote them all, and the title card's (title_card_json.cpp), took over ten seconds to compile.
#include <string_view>
#include <tuple>

#include "zelvan/media/source_kind_json.hpp"

namespace zelvan::media::source_kind_forms {

template <class Kind>
constexpr std::string_view name_of = SourceKindDescriptor<Kind>::name;

// The form of each kind, in SourceKind's order. A kind is read into and written from the
// SourceKind itself: going through a std::variant of the kinds took seconds to compile.
inline auto make_kind_forms() {
  using K = SourceKind;
  return std::tuple(
      json::struct_variant<K::Camera>(name_of<K::Camera>, json::field("device", &K::Camera::device),
                                      json::field("audio", &K::Camera::audio)),
      json::struct_variant<K::Microphone>(name_of<K::Microphone>,
                                          json::field("device", &K::Microphone::device)),
      json::struct_variant<K::File>(name_of<K::File>, json::field("path", &K::File::path),
                                    json::field("looping", &K::File::looping)),
      json::struct_variant<K::Stream>(name_of<K::Stream>, json::field("url", &K::Stream::url)),
      json::struct_variant<K::Image>(name_of<K::Image>, json::field("path", &K::Image::path)),
      json::struct_variant<K::Color>(name_of<K::Color>, json::field("rgba", &K::Color::rgba)),
      json::unit_variant<K::TestPattern>(name_of<K::TestPattern>),
      json::newtype_variant<K::Title>(name_of<K::Title>),
      json::struct_variant<K::DataTitle>(name_of<K::DataTitle>, json::field("url", &K::DataTitle::url),
                                         json::field("layout", &K::DataTitle::layout)),
      json::struct_variant<K::Template>(name_of<K::Template>, json::field("path", &K::Template::path),
                                        json::field("values", &K::Template::values)),
      json::struct_variant<K::TemplateLive>(name_of<K::TemplateLive>,
                                            json::field("url", &K::TemplateLive::url)),
      json::unit_variant<K::Screen>(name_of<K::Screen>),
      json::unit_variant<K::SystemAudio>(name_of<K::SystemAudio>),
      json::struct_variant<K::Playlist>(name_of<K::Playlist>, json::field("items", &K::Playlist::items),
                                        json::field("image_secs", &K::Playlist::image_secs),
                                        json::field("looping", &K::Playlist::looping)),
      json::struct_variant<K::Presentation>(name_of<K::Presentation>,
                                            json::field("path", &K::Presentation::path)),
      json::struct_variant<K::Browser>(name_of<K::Browser>, json::field("url", &K::Browser::url),
                                       json::field("transparent", &K::Browser::transparent)));
}

// Named for errors as the alternatives of "SourceKind".
const decltype(make_kind_forms())& kind_forms();

}  // namespace zelvan::media::source_kind_forms
