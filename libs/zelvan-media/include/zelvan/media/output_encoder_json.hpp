#pragma once
// JSON forms of Encoder and Container: the alternative's name as a string (also read from
// {"Name": null}); any other name is an "unknown variant" listing the names in order.
#include "zelvan/base/json.hpp"
#include "zelvan/media/output_encoder.hpp"

namespace zelvan::media {

inline auto json_description(json::Of<Encoder>) {
  return json::enumeration<Encoder>({{name(Encoder::Cpu), Encoder::Cpu},
                                     {name(Encoder::Nvidia), Encoder::Nvidia},
                                     {name(Encoder::IntelAmd), Encoder::IntelAmd},
                                     {name(Encoder::System), Encoder::System}});
}

inline auto json_description(json::Of<Container>) {
  return json::enumeration<Container>({{name(Container::Mp4), Container::Mp4}, {name(Container::Mkv), Container::Mkv}});
}

}  // namespace zelvan::media
