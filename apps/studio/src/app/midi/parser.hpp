#pragma once
// Turns the bytes a raw MIDI device sends into event names: "note {channel} {note}" for a
// note on with a velocity, "cc {channel} {controller}" for a control change of 64 or more and
// "program {channel} {program}" for a program change; channels are 1 to 16, numbers 0 to 127.
// Everything else gives no name. Any byte stream is accepted.
//
// Threads: one parser per device, used by that device's reader alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvan::studio::midi {

class Parser {
 public:
  // Appends to `names` the name of the message this byte completes, if any.
  void feed(std::uint8_t byte, std::vector<std::string>& names);

 private:
  // The status is kept after a message (running status); 0 until the first status byte.
  std::uint8_t status_ = 0;
  std::array<std::uint8_t, 2> data_{};
  std::size_t collected_ = 0;
};

}  // namespace zelvan::studio::midi
