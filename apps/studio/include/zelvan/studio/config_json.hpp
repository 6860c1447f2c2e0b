#pragma once
// How a show's records are written in show files and settings: actions and their trigger
// lists, an input's sound and picture effects, the video format and the inputs. Only the files
// that read or write them include this.
#include "zelvan/base/json.hpp"
#include "zelvan/media/source_kind_json.hpp"
#include "zelvan/studio/actions.hpp"
#include "zelvan/studio/audio_settings.hpp"
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/effects_settings.hpp"

namespace zelvan::studio {

// JSON: "Cut" for an action without numbers, {"Preview": 3} for one number,
// {"OverlayToggle": {"slot": 1, "input": 2}} (also read from [1, 2]).
void json_read(json::Reader& r, Action& out);
void json_write(json::Writer& w, const Action& value);

// JSON: {"on_live": […], "on_off": […], "on_end": […]}; a missing list is empty.
inline auto json_description(json::Of<Triggers>) {
  return json::record<Triggers>("Triggers", json::field("on_live", &Triggers::on_live, std::vector<Action>{}),
                                json::field("on_off", &Triggers::on_off, std::vector<Action>{}),
                                json::field("on_end", &Triggers::on_end, std::vector<Action>{}));
}

// JSON: an object with all twelve keys; one that lacks a key is refused, not completed.
inline auto json_description(json::Of<AudioFx>) {
  using A = AudioFx;
  return json::record<A>(
      "AudioFx", json::field("gain_db", &A::gain_db), json::field("eq", &A::eq),
      json::field("low_db", &A::low_db), json::field("mid_db", &A::mid_db),
      json::field("high_db", &A::high_db), json::field("gate", &A::gate), json::field("gate_db", &A::gate_db),
      json::field("compressor", &A::compressor), json::field("comp_threshold_db", &A::comp_threshold_db),
      json::field("comp_ratio", &A::comp_ratio), json::field("comp_makeup_db", &A::comp_makeup_db),
      json::field("delay_ms", &A::delay_ms));
}

// JSON: objects keyed by the field names (or arrays of the values in field order). Inside
// `effects` every key may be missing and takes its default; a `view`, `color` or `chroma` that
// is present needs all of its keys. Compiled once, in effects_json.cpp.
void json_read(json::Reader& r, Effects& out);
void json_write(json::Writer& w, const Effects& value);

inline auto json_description(json::Of<OverlayPosition>) {
  using P = OverlayPosition;
  return json::enumeration<P>({{"Full", P::Full},
                                      {"TopLeft", P::TopLeft},
                                      {"TopRight", P::TopRight},
                                      {"BottomLeft", P::BottomLeft},
                                      {"BottomRight", P::BottomRight}});
}

inline auto json_description(json::Of<TransitionKind>) {
  using K = TransitionKind;
  return json::enumeration<K>({{"Cut", K::Cut},
                                      {"Fade", K::Fade},
                                      {"Wipe", K::Wipe},
                                      {"Slide", K::Slide},
                                      {"Zoom", K::Zoom},
                                      {"BarnDoor", K::BarnDoor}});
}

// Reading refuses a format outside the ranges above.
void json_read(json::Reader& r, VideoSettings& out);
void json_write(json::Writer& w, const VideoSettings& value);

inline auto json_description(json::Of<LayerConfig>) {
  return json::record<LayerConfig>("LayerConfig", json::field("source", &LayerConfig::source),
                                   json::field("rect", &LayerConfig::rect));
}

inline auto json_description(json::Of<SubMix>) {
  return json::record<SubMix>("SubMix", json::field("sources", &SubMix::sources),
                              json::field("active", &SubMix::active));
}

inline auto json_description(json::Of<StingerConfig>) {
  return json::record<StingerConfig>("StingerConfig", json::field("path", &StingerConfig::path),
                                     json::field("cut_point", &StingerConfig::cut_point));
}

// Required: name, kind, volume, muted, audio_follows_video; the others take the values of a
// new input when missing. Compiled once, in input_config_json.cpp: the description reaches
// every record above, too much code to generate again in each file that reads a show.
void json_read(json::Reader& r, InputConfig& out);
void json_write(json::Writer& w, const InputConfig& value);

}  // namespace zelvan::studio
