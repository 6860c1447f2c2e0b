#include "app/midi/parser.hpp"

namespace zelvan::studio::midi {
namespace {

constexpr std::uint8_t first_real_time = 0xF8;
constexpr std::uint8_t first_status = 0x80;

std::string event_name(const char* kind, int channel, int number) {
  return std::string(kind) + ' ' + std::to_string(channel) + ' ' + std::to_string(number);
}

}  // namespace

void Parser::feed(std::uint8_t byte, std::vector<std::string>& names) {
  // Real-time bytes (clock, start, stop...) may arrive inside any message and leave it alone.
  if (byte >= first_real_time) return;
  if (byte >= first_status) {
    status_ = byte;
    collected_ = 0;
    return;
  }
  data_[collected_++] = byte;
  // Program change and channel pressure carry one data byte, every other message two.
  const std::size_t needed = (status_ & 0xE0) == 0xC0 ? 1 : 2;
  if (collected_ < needed) return;
  collected_ = 0;

  const int channel = (status_ & 0x0F) + 1;
  switch (status_ & 0xF0) {
    case 0x90:  // a velocity of 0 is how many devices send note off
      if (data_[1] != 0) names.push_back(event_name("note", channel, data_[0]));
      break;
    case 0xB0:  // a button sends 127 on press and 0 on release; a fader passes through both
      if (data_[1] >= 64) names.push_back(event_name("cc", channel, data_[0]));
      break;
    case 0xC0:
      names.push_back(event_name("program", channel, data_[0]));
      break;
    default:  // note off, pressures, pitch bend, system messages, or no status yet
      break;
  }
}

}  // namespace zelvan::studio::midi
