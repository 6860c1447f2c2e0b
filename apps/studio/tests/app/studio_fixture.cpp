#include "studio_fixture.hpp"

#include <spdlog/sinks/ringbuffer_sink.h>

#include "zelvan/base/log.hpp"

namespace zelvan::studio::testing {

void RecordingServices::run(ui::Task<Message> task) {
  const ui::detail::Sink sink = [this](ui::AnyMessage m) {
    if (m) messages.push_back(ui::detail::take<Message>(std::move(m)));
  };
  for (auto& op : task.ops) op(*this, sink);
}

void RecordingServices::spawn(std::string, ui::detail::Job job, ui::detail::Sink sink) { sink(job()); }

void RecordingServices::choose_files(const ui::file_dialog::Request& request,
                                     std::function<void(std::vector<std::filesystem::path>)> answer) {
  calls.push_back("choose_files");
  requests.push_back(request);
  const auto chooser = ui::file_dialog::detail::scripted_chooser();
  answer(chooser ? chooser(request) : answers);
}

void RecordingServices::open_window(ui::WindowId id, const ui::WindowSettings& s) {
  calls.push_back("open_window " + std::to_string(id.value) + " " + std::to_string(int(s.size.width)) + "x" +
                  std::to_string(int(s.size.height)) + (s.exit_on_close_request ? "" : " asks"));
}
void RecordingServices::close_window(ui::WindowId id) { calls.push_back("close_window " + std::to_string(id.value)); }
void RecordingServices::set_window_mode(ui::WindowId, ui::WindowMode) { calls.push_back("set_window_mode"); }
void RecordingServices::gain_focus(ui::WindowId) { calls.push_back("gain_focus"); }
void RecordingServices::resize_window(ui::WindowId, ui::Size) { calls.push_back("resize_window"); }
void RecordingServices::write_clipboard(const std::string& text) { calls.push_back("clipboard " + text); }
std::optional<std::string> RecordingServices::read_clipboard() { return std::nullopt; }
void RecordingServices::focus(const std::string& id) { calls.push_back("focus " + id); }
void RecordingServices::exit() { calls.push_back("exit"); }

struct LogCapture::Sink {
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
};

LogCapture::LogCapture() : sink_(std::make_unique<Sink>()) {
  sink_->lines->set_pattern("%l %v");
  logger("zelvan_studio")->sinks().push_back(sink_->lines);
}
LogCapture::~LogCapture() { std::erase(logger("zelvan_studio")->sinks(), sink_->lines); }

std::vector<std::string> LogCapture::lines() const {
  auto lines = sink_->lines->last_formatted();
  for (auto& line : lines)
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return lines;
}

StudioTest::StudioTest() = default;
StudioTest::~StudioTest() = default;

Studio& StudioTest::start() {
  StudioServices services{EngineServices{media, clock.clock(), false}, clock.clock(), settings_file(),
                          {midi_folder(), midi_interval}, remote_port, remote_probe};
  auto [state, task] = create(std::move(services));
  studio.emplace(std::move(state));
  boot_task = std::move(task);
  mixer.emplace(shared_of(*studio->engine));
  return *studio;
}

void StudioTest::send(Message message) { services.run(update(*studio, std::move(message))); }

void StudioTest::send_answered(Message message) {
  const auto before = services.messages.size();
  send(std::move(message));
  std::vector<Message> answers(services.messages.begin() + std::ptrdiff_t(before), services.messages.end());
  services.messages.resize(before);
  for (auto& answer : answers) send(std::move(answer));
}

}  // namespace zelvan::studio::testing
