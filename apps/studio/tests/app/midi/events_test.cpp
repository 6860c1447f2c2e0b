#include "app/midi/events.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "app/settings/file.hpp"
#include "app/studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

TEST(MidiBindings, TheFirstBindingOfExactlyTheNameCounts) {
  AppSettings settings;
  settings.midi = {{"note 1 6", Action::Auto{}},
                   {"note 1 60", Action::Cut{}},
                   {"note 1 60", Action::FadeToBlack{}},
                   {"cc 1 60", Action::Preview{2}}};
  EXPECT_EQ(midi::first_midi_binding(settings, "note 1 60"), Action(Action::Cut{}));
  EXPECT_EQ(midi::first_midi_binding(settings, "cc 1 60"), Action(Action::Preview{2}));
  EXPECT_EQ(midi::first_midi_binding(settings, "note 1 600"), std::nullopt);
  EXPECT_EQ(midi::first_midi_binding(settings, "note 1"), std::nullopt);
  EXPECT_EQ(midi::first_midi_binding(settings, "Note 1 60"), std::nullopt);
}

TEST_F(StudioTest, MidiEventsAreTakenInOrderAndTheirFirstBindingsCollected) {
  Studio& s = start();
  s.settings.midi = {{"note 1 60", Action::Cut{}}, {"note 1 60", Action::Auto{}}, {"cc 1 7", Action::Preview{2}}};
  for (const auto* name : {"note 1 60", "program 1 5", "cc 1 7", "note 1 61"}) s.midi_events->send(name);
  EXPECT_EQ(midi::take_midi_events(s), (std::vector<Action>{Action::Cut{}, Action::Preview{2}}));
  EXPECT_EQ(s.last_midi, "note 1 61");
  EXPECT_TRUE(s.midi_events->drain().empty());
  EXPECT_TRUE(midi::take_midi_events(s).empty());
  EXPECT_EQ(s.last_midi, "note 1 61");  // kept until the next event
}

TEST_F(StudioTest, APendingLearningBindsTheNextMidiEventAndSavesTheSettings) {
  Studio& s = start();
  s.settings.midi = {{"cc 1 7", Action::Auto{}}, {"note 1 60", Action::Preview{1}}, {"note 1 60", Action::Auto{}}};
  s.dialog = Dialog::Settings{s.settings, SettingsTab::Video};
  s.learn = Action::Cut{};
  s.midi_events->send("note 1 60");
  s.midi_events->send("note 1 60");  // learning is over: this one runs the new binding
  EXPECT_EQ(midi::take_midi_events(s), std::vector<Action>{Action::Cut{}});

  const Bindings expected{{"cc 1 7", Action::Auto{}}, {"note 1 60", Action::Cut{}}};
  EXPECT_FALSE(s.learn);
  EXPECT_EQ(s.last_midi, "note 1 60");
  EXPECT_EQ(s.settings.midi, expected);
  EXPECT_EQ(s.dialog->get_if<Dialog::Settings>()->edited.midi, expected);
  EXPECT_EQ(load_settings(settings_file()).settings.midi, expected);
}

TEST_F(StudioTest, BytesFromAControllerReachTheStudioOnItsTicks) {
  std::filesystem::create_directories(midi_folder());
  const auto fifo = midi_folder() / "midiC9D0";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Studio& s = start();
  // Only the first of two bindings of a name runs.
  s.settings.midi = {{"note 1 60", Action::Cut{}}, {"note 1 60", Action::FadeToBlack{}}};

  // The studio's watcher opens the device once it has listed the folder.
  const auto until = std::chrono::steady_clock::now() + 20s;
  int writer = -1;
  while (writer < 0 && std::chrono::steady_clock::now() < until) {
    writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) std::this_thread::sleep_for(2ms);
  }
  ASSERT_GE(writer, 0) << "the studio never opened its MIDI device";
  const std::uint8_t bytes[] = {0x90, 0x3C, 0x40, 0x3E, 0x40, 0xB0, 0x07, 0x7F};
  ASSERT_EQ(::write(writer, bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
  ::close(writer);

  while (s.last_midi != "cc 1 7" && std::chrono::steady_clock::now() < until) {
    send(Message::Tick{});
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(s.last_midi, "cc 1 7");
  const auto mixer = s.engine->mixer_state();
  EXPECT_EQ(mixer.program, s.inputs.at(0).id);
  EXPECT_FALSE(mixer.ftb);
}

}  // namespace
}  // namespace zelvan::studio::testing
