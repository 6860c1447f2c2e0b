#include "app/midi/parser.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvan::studio::midi {
namespace {

std::vector<std::string> names_of(const std::vector<std::uint8_t>& bytes) {
  Parser parser;
  std::vector<std::string> names;
  for (const auto byte : bytes) parser.feed(byte, names);
  return names;
}

struct Case {
  const char* what;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> names;
};

TEST(MidiParser, FeedGivesTheNamesOfTheMessagesItCompletes) {
  const std::vector<Case> cases = {
      {"note on", {0x90, 0x3C, 0x40}, {"note 1 60"}},
      {"note on with velocity 0", {0x90, 0x3C, 0x00}, {}},
      {"note off", {0x80, 0x3C, 0x40}, {}},
      {"running status", {0x90, 0x3C, 0x40, 0x3E, 0x40}, {"note 1 60", "note 1 62"}},
      {"cc value 63", {0xB0, 0x07, 63}, {}},
      {"cc value 64", {0xB0, 0x07, 64}, {"cc 1 7"}},
      {"cc value 127", {0xB0, 0x07, 127}, {"cc 1 7"}},
      {"button press and release", {0xB3, 0x10, 0x7F, 0x10, 0x00}, {"cc 4 16"}},
      {"program change by running status", {0xC0, 0x05, 0x06}, {"program 1 5", "program 1 6"}},
      {"channel pressure", {0xD0, 0x20}, {}},
      {"channel pressure takes one data byte", {0xD0, 0x20, 0x3C, 0x40}, {}},
      {"pitch bend", {0xE0, 0x00, 0x40}, {}},
      {"polyphonic pressure", {0xA0, 0x3C, 0x40}, {}},
      {"clock between status and data", {0x90, 0xF8, 0x3C, 0xF8, 0x40}, {"note 1 60"}},
      {"every real-time byte is ignored", {0x90, 0x3C, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF, 0x40}, {"note 1 60"}},
      {"data after system exclusive", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x3C, 0x40}, {}},
      {"a new status after system exclusive", {0xF0, 0x01, 0xF7, 0x3C, 0x40, 0x91, 0x3C, 0x40}, {"note 2 60"}},
      {"data after a system common status", {0xF2, 0x00, 0x00, 0xF3, 0x05, 0x90, 0x40, 0x7F}, {"note 1 64"}},
      {"data before any status", {0x3C, 0x40, 0x05, 0x7F}, {}},
      {"a message cut short by a new status", {0x90, 0x3C, 0xB0, 0x07, 0x7F}, {"cc 1 7"}},
      {"a cut message leaves no data behind", {0xB0, 0x07, 0x90, 0x3C, 0x40}, {"note 1 60"}},
      {"channel 16", {0x9F, 0x7F, 0x7F, 0xBF, 0x00, 0x40, 0xCF, 0x7F}, {"note 16 127", "cc 16 0", "program 16 127"}},
  };
  for (const auto& c : cases) EXPECT_EQ(names_of(c.bytes), c.names) << c.what;
}

TEST(MidiParser, AFaderSweepGivesOneNameFromValue64On) {
  std::vector<std::uint8_t> bytes{0xB0};
  for (std::uint8_t value = 0; value <= 127; ++value) bytes.insert(bytes.end(), {0x15, value});
  EXPECT_EQ(names_of(bytes), std::vector<std::string>(64, "cc 1 21"));
}

TEST(MidiParser, KeepsItsStateBetweenCalls) {
  // A reader feeds each read as it comes; a message may span two reads.
  Parser parser;
  std::vector<std::string> names;
  parser.feed(0x92, names);
  parser.feed(0x30, names);
  EXPECT_TRUE(names.empty());
  parser.feed(0x01, names);
  parser.feed(0x31, names);
  parser.feed(0x01, names);
  EXPECT_EQ(names, (std::vector<std::string>{"note 3 48", "note 3 49"}));
}

}  // namespace
}  // namespace zelvan::studio::midi
