/*
 * Carries out a task's operations on the calling thread against stub window services and gathers
 * the messages they send. The fixture fixes the time zone, the language and the clocks around each
 * test, so results do not depend on the machine or on the test before.
 */
#include "support.hpp"

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::titles::testing {
namespace {

class ImmediateServices final : public ui::detail::Services {
 public:
  // The job runs and its result reaches the sink before spawn returns, so run() has nothing to
  // wait for.
  void spawn(std::string, ui::detail::Job job, ui::detail::Sink sink) override { sink(job()); }
  void choose_files(const ui::file_dialog::Request& request,
                    std::function<void(std::vector<std::filesystem::path>)> answer) override {
    // Without a scripted chooser the dialog answers with no paths instead of opening.
    auto chooser = ui::file_dialog::detail::scripted_chooser();
    answer(chooser ? chooser(request) : ui::file_dialog::Paths{});
  }
  void open_window(ui::WindowId, const ui::WindowSettings&) override {}
  void close_window(ui::WindowId) override {}
  void set_window_mode(ui::WindowId, ui::WindowMode) override {}
  void gain_focus(ui::WindowId) override {}
  void resize_window(ui::WindowId, ui::Size) override {}
  void write_clipboard(const std::string&) override {}
  std::optional<std::string> read_clipboard() override { return std::nullopt; }
  void focus(const std::string&) override {}
  void exit() override {}
};

}  // namespace

std::vector<Message> run(Task task) {
  std::vector<Message> messages;
  ImmediateServices services;
  const ui::detail::Sink sink = [&messages](ui::AnyMessage m) {
    // Empty messages are dropped, so callers of run() see only real ones.
    if (m) messages.push_back(ui::detail::take<Message>(std::move(m)));
  };
  for (auto& op : task.ops) op(services, sink);
  return messages;
}

void TitlesTest::SetUp() {
  TempEnv::SetUp();
  env().set("TZ", "UTC");
  i18n::set_language("en");
}

void TitlesTest::TearDown() {
  // The chooser and the language are process-wide and would otherwise carry over into the next
  // test.
  ui::file_dialog::set_chooser({});
  i18n::set_language("en");
  TempEnv::TearDown();
}

Clocks TitlesTest::clocks() {
  // Each lambda holds its own shared_ptr to the clock, so an App sees every later advance() and
  // may outlive the fixture.
  return Clocks{[c = clock] { return c->now; }, [c = clock] { return c->wall_ms; }};
}

App TitlesTest::make_app() { return App::create({.clocks = clocks(), .on_air_port = std::nullopt}).first; }

}  // namespace zelvan::titles::testing
