#pragma once
// The studio's simple title card: what it says, where it sits and its colours. A plain value;
// drawing it and its JSON form live with the title-card renderer.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zelvan::media {

// Where the card sits in the picture.
enum class TitleLayout { LowerThird, Centered, TopBanner };

struct TitleSpec {
  std::string headline = "Zelvan";
  // Left out of the card when empty or only white space.
  std::string subline;
  TitleLayout layout = TitleLayout::LowerThird;
  // Headline colour; the second line is drawn in 85 % of it.
  std::array<std::uint8_t, 3> text_rgb{255, 255, 255};
  std::array<std::uint8_t, 4> bar_rgba{16, 20, 32, 220};
  // Always opaque.
  std::array<std::uint8_t, 3> accent_rgb{47, 124, 246};
  // Picture shown as a disc left of the texts.
  std::optional<std::filesystem::path> avatar;

  friend bool operator==(const TitleSpec&, const TitleSpec&) = default;
};

}  // namespace zelvan::media
