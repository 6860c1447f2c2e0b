#pragma once
// A studio on synthetic media in a fresh home: a hand-moved clock shared by the engine and the
// interface, no mixer thread (tests step the mixer), the settings file in the temporary
// configuration folder, and a record of what the returned tasks asked the interface to do.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/studio.hpp"
#include "engine/mixer.hpp"
#include "zelvan/ui/file_dialog.hpp"
#include "zelvan/studio/testing/fake_media.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::testing {

// What the tasks asked of the interface, in order.
class RecordingServices final : public ui::detail::Services {
 public:
  std::vector<std::string> calls;
  std::vector<Message> messages;
  std::vector<ui::file_dialog::Request> requests;  // of the file dialogs, in order
  ui::file_dialog::Paths answers;                  // what every file dialog answers

  // Runs the task's work here, at once, keeping the messages it sends.
  void run(ui::Task<Message> task);

  void spawn(std::string, ui::detail::Job job, ui::detail::Sink sink) override;
  // Answered by the chooser set with ui::file_dialog::set_chooser, else by `answers` (none: cancelled).
  void choose_files(const ui::file_dialog::Request& request,
                    std::function<void(std::vector<std::filesystem::path>)> answer) override;
  void open_window(ui::WindowId id, const ui::WindowSettings& s) override;
  void close_window(ui::WindowId id) override;
  void set_window_mode(ui::WindowId, ui::WindowMode) override;
  void gain_focus(ui::WindowId) override;
  void resize_window(ui::WindowId, ui::Size) override;
  void write_clipboard(const std::string& text) override;
  std::optional<std::string> read_clipboard() override;
  void focus(const std::string& id) override;
  void exit() override;
};

// Keeps the studio's log lines for the test.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  // Without their line breaks.
  std::vector<std::string> lines() const;

 private:
  struct Sink;
  std::unique_ptr<Sink> sink_;
};
class StudioTest : public zelvan::testing::TempEnv {
 protected:
  // In studio_fixture.cpp: inline, the members' code was generated again for every test.
  StudioTest();
  ~StudioTest() override;

  static constexpr std::chrono::nanoseconds period{33'333'333};

  std::filesystem::path settings_file() const { return config_dir() / "zelvan" / "studio-settings.json"; }
  // Raw MIDI devices are looked for here, never in the machine's own folder.
  std::filesystem::path midi_folder() const { return root() / "snd"; }
  static constexpr std::chrono::milliseconds midi_interval{20};
  // The remote-control server takes any free port unless a test names one (none: the settings').
  std::optional<std::uint16_t> remote_port = 0;
  std::string remote_probe = "127.0.0.1";

  // Builds the studio; a settings file written before this is read.
  Studio& start();
  // One mixer tick after moving the clock on by a period (the studio's refresh not included).
  void mix() {
    clock.advance(period);
    mixer->tick();
  }
  // Sends a message and runs its task at once.
  void send(Message message);
  // Sends a message, then the answers of the file dialogs it opened, as the runtime would.
  void send_answered(Message message);

  ManualClock clock;
  std::shared_ptr<FakeMedia> media = std::make_shared<FakeMedia>(clock.clock());
  std::optional<Studio> studio;
  std::optional<Mixer> mixer;
  ui::Task<Message> boot_task;
  RecordingServices services;
};

}  // namespace zelvan::studio::testing
