#pragma once
// An input's picture settings: zoom, pan and crop, colour correction, an optional 3D LUT file,
// blur and chroma key. Saved with the input's configuration; how each value acts on the
// pixels belongs to the input renderer.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>


namespace zelvan::studio {

struct View {
  // Magnification; 1 shows the whole picture, values below 1 act as 1.
  float zoom = 1.0f;
  // Centre of the visible window as fractions of the width and height (kept inside the picture).
  float x = 0.5f;
  float y = 0.5f;
  // Fractions of the visible window cut away at the left, top, right and bottom, each used
  // clamped to [0, 0.49]; the margins become transparent.
  std::array<float, 4> crop{0.0f, 0.0f, 0.0f, 0.0f};

  friend bool operator==(const View&, const View&) = default;
};

struct ColorCorrection {
  bool enabled = false;
  // Added to each channel (full scale 1) after contrast.
  float brightness = 0.0f;
  // Factor about mid-grey 0.5.
  float contrast = 1.0f;
  // Factor on each channel's distance from the BT.709 luma; 0 gives grey.
  float saturation = 1.0f;
  // Output exponent 1/gamma; values below 0.05 act as 0.05.
  float gamma = 1.0f;
  // Red, green and blue multipliers, applied first.
  std::array<float, 3> gain{1.0f, 1.0f, 1.0f};

  friend bool operator==(const ColorCorrection&, const ColorCorrection&) = default;
};

struct ChromaKey {
  bool enabled = false;
  // Key colour: red, green, blue.
  std::array<std::uint8_t, 3> color{0, 177, 64};
  // 0..1; times 0.4 is the Cb/Cr distance within which pixels become fully transparent.
  float similarity = 0.32f;
  // 0.001..1; times 0.3 is the width of the soft edge beyond it.
  float smoothness = 0.12f;
  // Suppression of the key's dominant channel on the pixels that stay; 0 is off.
  float spill = 0.6f;

  friend bool operator==(const ChromaKey&, const ChromaKey&) = default;
};

struct Effects {
  View view;
  ColorCorrection color;
  // A `.cube` file applied after the colour correction.
  std::optional<std::filesystem::path> lut;
  // Blur strength in pixels of a 1080-line picture; 0.5 or less is no blur.
  float blur = 0.0f;
  ChromaKey chroma;

  friend bool operator==(const Effects&, const Effects&) = default;
};

}  // namespace zelvan::studio
