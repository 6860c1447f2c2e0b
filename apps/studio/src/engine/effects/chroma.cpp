#include "engine/effects/chroma.hpp"

#include <cmath>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

constexpr float similarity_scale = 0.4f;
constexpr float smoothness_scale = 0.3f;
constexpr float min_smoothness = 0.001f;

float chroma_blue(float r, float g, float b) { return -0.1146f * r - 0.3854f * g + 0.5f * b; }
float chroma_red(float r, float g, float b) { return 0.5f * r - 0.4542f * g - 0.0458f * b; }

float unit(float value) { return clamp_or_low(value, 0.0f, 1.0f); }

}  // namespace

void chroma(media::Frame& frame, const ChromaKey& key) {
  const float kr = float(key.color[0]) / 255.0f, kg = float(key.color[1]) / 255.0f, kb = float(key.color[2]) / 255.0f;
  const float key_cb = chroma_blue(kr, kg, kb);
  const float key_cr = chroma_red(kr, kg, kb);
  const float threshold = unit(key.similarity) * similarity_scale;
  const float softness = clamp_or_low(key.smoothness, min_smoothness, 1.0f) * smoothness_scale;
  const int spill_channel = kg >= kb ? 1 : 2;
  const int other_a = 0, other_b = spill_channel == 1 ? 2 : 1;
  const float spill = key.spill;
  const std::size_t width = frame.width;

  parallel_rows(frame.height, width * 4, [&](std::size_t first, std::size_t last) {
    for (std::size_t y = first; y < last; ++y) {
      std::uint8_t* row = frame.data.data() + y * width * 4;
      for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t* p = row + x * 4;
        float c[3] = {float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f};
        const float d_cb = chroma_blue(c[0], c[1], c[2]) - key_cb;
        const float d_cr = chroma_red(c[0], c[1], c[2]) - key_cr;
        const float distance = std::sqrt(d_cb * d_cb + d_cr * d_cr);
        const float keep = unit((distance - threshold) / softness);
        p[3] = static_cast<std::uint8_t>(clamp_or_low(float(p[3]) * keep, 0.0f, 255.0f));
        if (keep > 0.0f && spill > 0.0f) {
          const float mean = (c[other_a] + c[other_b]) / 2.0f;
          float& k = c[spill_channel];
          if (k > mean) k = k - (1.0f - 0.5f * keep) * spill * (k - mean);
        }
        for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(unit(c[i]) * 255.0f);
      }
    }
  });
}

}  // namespace zelvan::studio
