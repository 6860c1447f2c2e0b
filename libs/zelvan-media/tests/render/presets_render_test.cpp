// Every built-in preset drawn at three points of its entry and of its exit, written as PNGs a
// reviewer can open; also checks that each is visible once in and gone once out.
#include <gtest/gtest.h>

#include <algorithm>

#include "text/support.hpp"
#include "zelvan/media/presets.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::media {
namespace {

// One constant instant goes into every timeline here, so the pictures do not vary with the time of
// day at which the test runs.
constexpr std::int64_t fixed_now = 1'700'000'000'000;

// Starts at byte 3 and steps by 4 because alpha is the last of a pixel's four bytes. Colour left
// under zero alpha does not count as visible.
bool any_pixel(const picture::Frame& frame) {
  for (std::size_t i = 3; i < frame.data.size(); i += 4)
    if (frame.data[i] != 0) return true;
  return false;
}

// Duration and delay are clamped to zero separately, so a negative delay cannot shorten a positive
// duration. Hidden layers are skipped, and a template without visible ones gives 0.
float exit_duration(const Template& t) {
  float longest = 0;
  for (const Layer& layer : t.layers)
    if (layer.visible) longest = std::max(longest, std::max(layer.anim_out.duration, 0.0f) + std::max(layer.anim_out.delay, 0.0f));
  return longest;
}

TEST(PresetPictures, EntryAndExitToPng) {
  const auto dir = zelvan::testing::review_output_dir() / "render-presets";
  std::filesystem::create_directories(dir);
  for (const auto& [key, preset] : presets()) {
    const FieldValues values = preset.default_values();
    // The floor of 0.1 s keeps the three sample times apart for a preset that has no entry
    // animation.
    const float in = std::max(preset.in_duration(), 0.1f);
    const float out = std::max(exit_duration(preset), 0.1f);
    // Keeps what follows the last dot. Without a dot, `npos + 1` wraps to 0 and the whole key is
    // used.
    const std::string stem = key.substr(key.rfind('.') + 1);
    for (const float part : {0.2f, 0.5f, 1.0f}) {
      const Timeline entering{in * part, std::nullopt, fixed_now};
      // The entry clock stands ten seconds past the end of the entry, so only the exit is in
      // progress.
      const Timeline leaving{in + 10, out * part, fixed_now};
      const auto shown = render_timeline(preset, values, 960, 540, entering);
      const auto going = render_timeline(preset, values, 960, 540, leaving);
      ASSERT_TRUE(shown.ok() && going.ok()) << key;
      const int percent = static_cast<int>(part * 100);
      text_testing::write_png(dir / (stem + "-in-" + std::to_string(percent) + ".png"), *shown);
      text_testing::write_png(dir / (stem + "-out-" + std::to_string(percent) + ".png"), *going);
      if (part == 1.0f) {
        EXPECT_TRUE(any_pixel(*shown)) << key << " not visible after its entry";
        EXPECT_FALSE(any_pixel(*going)) << key << " still visible after its exit";
      }
    }
  }
}

}  // namespace
}  // namespace zelvan::media
