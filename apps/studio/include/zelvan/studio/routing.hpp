#pragma once
// Where pictures and sound go: the overlay and stinger slots and the audio buses, what feeds an
// output and what the headphones carry.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "zelvan/base/one_of.hpp"

namespace zelvan::studio {

// Overlay and stinger slots, and audio buses, are numbered 0 to 7.
inline constexpr std::size_t slot_count = 8;
inline constexpr std::size_t bus_count = 8;

// A left and right level pair.
using Levels = std::pair<float, float>;

// What feeds an output: the program, the multiview picture or one input with its own sound.
struct OutputSourceKinds {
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
};
struct OutputSource : OutputSourceKinds,
                      OneOf<OutputSourceKinds::Program, OutputSourceKinds::Multiview, OutputSourceKinds::Input> {
  using OneOf::OneOf;
};

// What the headphones carry.
struct MonitorSourceKinds {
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
};
struct MonitorSource : MonitorSourceKinds,
                       OneOf<MonitorSourceKinds::Master, MonitorSourceKinds::Bus, MonitorSourceKinds::Solo> {
  using OneOf::OneOf;
};

}  // namespace zelvan::studio
