#pragma once
// An input's audio processing settings. The three switches are off by default, so a default
// AudioFx leaves the sound unchanged.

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

}  // namespace zelvan::studio
