#pragma once
// The compressor's gain for its level envelope, without a logarithm and a power per frame.
//
// The rule: level = 20·log10(max(env, 10⁻⁶)) dB, over = level − T, gain = 10^(−(over − over/R)/20)
// when over > 0, else 1. With k = 1 − 1/R the same gain is 2^(−k·(log2 max(env, 10⁻⁶) − T·log2(10)/20)),
// and log2 and 2^x are evaluated by short polynomials in a loop the compiler vectorises. The
// gains lie within 2·10⁻⁶ (relative) of the exact value, as close as the rule evaluated in
// single precision, and so within 4·10⁻⁶ of that; they never exceed 1. An envelope of NaN
// gives 1, as the rule's comparison does.
#include <span>

namespace zelvan::studio {

class CompressorCurve {
 public:
  // `ratio` as the setting gives it; below 1 it counts as 1 (no reduction).
  CompressorCurve(float threshold_db, float ratio);

  // gains[i] = the gain for envelopes[i], for i below the shorter length.
  void gains(std::span<const float> envelopes, std::span<float> gains) const;

 private:
  float threshold_log2_;  // T·log2(10)/20: the threshold as a base-2 logarithm of the level
  float slope_;           // k = 1 − 1/R
};

}  // namespace zelvan::studio
