#pragma once
// An input's audio processing settings. The three switches are off by default, so a default
// AudioFx leaves the sound unchanged.
#include "zelvan/base/json.hpp"

namespace zelvan::studio {

struct AudioFx {
  float gain_db = 0.0f;
  // Equaliser: low shelf, mid peak and high shelf gains.
  bool eq = false;
  float low_db = 0.0f;
  float mid_db = 0.0f;
  float high_db = 0.0f;
  // Noise gate, open above gate_db (dB full scale).
  bool gate = false;
  float gate_db = -50.0f;
  bool compressor = false;
  float comp_threshold_db = -18.0f;
  float comp_ratio = 4.0f;  // n:1
  float comp_makeup_db = 4.0f;
  // Holds the sound back when it arrives before the picture.
  float delay_ms = 0.0f;

  friend bool operator==(const AudioFx&, const AudioFx&) = default;
};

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

}  // namespace zelvan::studio
