#pragma once
// A studio on synthetic media in a fresh home: a hand-moved clock shared by the engine and the
// interface, no mixer thread (tests step the mixer), the settings file in the temporary
// configuration folder, and a record of what the returned tasks asked the interface to do.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/studio.hpp"
#include "engine/mixer.hpp"
#include "zelvan/base/log.hpp"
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
  void run(ui::Task<Message> task) {
    const ui::detail::Sink sink = [this](ui::AnyMessage m) {
      if (m) messages.push_back(ui::detail::take<Message>(std::move(m)));
    };
    for (auto& op : task.ops) op(*this, sink);
  }

  void spawn(std::string, ui::detail::Job job, ui::detail::Sink sink) override { sink(job()); }
  // Answered by the chooser set with ui::file_dialog::set_chooser, else by `answers` (none: cancelled).
  void choose_files(const ui::file_dialog::Request& request,
                    std::function<void(std::vector<std::filesystem::path>)> answer) override {
    calls.push_back("choose_files");
    requests.push_back(request);
    const auto chooser = ui::file_dialog::detail::scripted_chooser();
    answer(chooser ? chooser(request) : answers);
  }
  void open_window(ui::WindowId id, const ui::WindowSettings& s) override {
    calls.push_back("open_window " + std::to_string(id.value) + " " + std::to_string(int(s.size.width)) + "x" +
                    std::to_string(int(s.size.height)) + (s.exit_on_close_request ? "" : " asks"));
  }
  void close_window(ui::WindowId id) override { calls.push_back("close_window " + std::to_string(id.value)); }
  void set_window_mode(ui::WindowId, ui::WindowMode) override { calls.push_back("set_window_mode"); }
  void gain_focus(ui::WindowId) override { calls.push_back("gain_focus"); }
  void resize_window(ui::WindowId, ui::Size) override { calls.push_back("resize_window"); }
  void write_clipboard(const std::string& text) override { calls.push_back("clipboard " + text); }
  std::optional<std::string> read_clipboard() override { return std::nullopt; }
  void focus(const std::string& id) override { calls.push_back("focus " + id); }
  void exit() override { calls.push_back("exit"); }
};

// Keeps the studio's log lines for the test.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
    sink_->set_pattern("%l %v");
    logger("zelvan_studio")->sinks().push_back(sink_);
  }
  ~LogCapture() { std::erase(logger("zelvan_studio")->sinks(), sink_); }
  // Without their line breaks.
  std::vector<std::string> lines() const {
    auto lines = sink_->last_formatted();
    for (auto& line : lines)
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return lines;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

class StudioTest : public zelvan::testing::TempEnv {
 protected:
  static constexpr std::chrono::nanoseconds period{33'333'333};

  std::filesystem::path settings_file() const { return config_dir() / "zelvan" / "studio-settings.json"; }
  // Raw MIDI devices are looked for here, never in the machine's own folder.
  std::filesystem::path midi_folder() const { return root() / "snd"; }
  static constexpr std::chrono::milliseconds midi_interval{20};
  // The remote-control server takes any free port unless a test names one (none: the settings').
  std::optional<std::uint16_t> remote_port = 0;
  std::string remote_probe = "127.0.0.1";

  // Builds the studio; a settings file written before this is read.
  Studio& start() {
    StudioServices services{EngineServices{media, clock.clock(), false}, clock.clock(), settings_file(),
                            {midi_folder(), midi_interval}, remote_port, remote_probe};
    auto [state, task] = Studio::create(std::move(services));
    studio.emplace(std::move(state));
    boot_task = std::move(task);
    mixer.emplace(shared_of(*studio->engine));
    return *studio;
  }
  // One mixer tick after moving the clock on by a period (the studio's refresh not included).
  void mix() {
    clock.advance(period);
    mixer->tick();
  }
  // Sends a message and runs its task at once.
  void send(Message message) { services.run(update(*studio, std::move(message))); }
  // Sends a message, then the answers of the file dialogs it opened, as the runtime would.
  void send_answered(Message message) {
    const auto before = services.messages.size();
    send(std::move(message));
    std::vector<Message> answers(services.messages.begin() + std::ptrdiff_t(before), services.messages.end());
    services.messages.resize(before);
    for (auto& answer : answers) send(std::move(answer));
  }

  ManualClock clock;
  std::shared_ptr<FakeMedia> media = std::make_shared<FakeMedia>(clock.clock());
  std::optional<Studio> studio;
  std::optional<Mixer> mixer;
  ui::Task<Message> boot_task;
  RecordingServices services;
};

}  // namespace zelvan::studio::testing
