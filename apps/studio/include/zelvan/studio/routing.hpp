#pragma once
// Where pictures and sound go: the overlay and stinger slots and the audio buses, what feeds an
// output and what the headphones carry.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>


namespace zelvan::studio {

// Overlay and stinger slots, and audio buses, are numbered 0 to 7.
inline constexpr std::size_t slot_count = 8;
inline constexpr std::size_t bus_count = 8;

// A left and right level pair.
using Levels = std::pair<float, float>;

// What feeds an output.
struct OutputSource {
  struct Program {
    friend bool operator==(Program, Program) = default;
  };
  struct Multiview {
    friend bool operator==(Multiview, Multiview) = default;
  };
  struct Input {
    std::uint64_t id = 0;
    friend bool operator==(Input, Input) = default;
  };
  using Variant = std::variant<Program, Multiview, Input>;

  template <typename Kind>
    requires std::is_constructible_v<Variant, Kind&&>
  OutputSource(Kind&& kind) : value(std::forward<Kind>(kind)) {}

  Variant value;
  friend bool operator==(const OutputSource&, const OutputSource&) = default;
};

// What the headphones carry.
struct MonitorSource {
  struct Master {
    friend bool operator==(Master, Master) = default;
  };
  struct Bus {
    std::uint64_t bus = 0;
    friend bool operator==(Bus, Bus) = default;
  };
  struct Solo {
    std::uint64_t input = 0;  // heard alone, before its fader
    friend bool operator==(Solo, Solo) = default;
  };
  using Variant = std::variant<Master, Bus, Solo>;

  template <typename Kind>
    requires std::is_constructible_v<Variant, Kind&&>
  MonitorSource(Kind&& kind) : value(std::forward<Kind>(kind)) {}

  Variant value;
  friend bool operator==(const MonitorSource&, const MonitorSource&) = default;
};

}  // namespace zelvan::studio
