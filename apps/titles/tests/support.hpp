#pragma once
// What the titles tests share: clocks the test moves by hand, an App built on them in a
// temporary home, and a runner that carries out a task's work at once and collects the
// messages it sends (dialogs answered by the chooser set with ui::file_dialog::set_chooser).
#include <chrono>
#include <memory>
#include <vector>

#include "app.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::titles::testing {

using namespace std::chrono_literals;

struct ManualClock {
  Instant now = Instant{} + 1000h;
  std::int64_t wall_ms = 1'700'000'000'000;
  void advance(std::chrono::nanoseconds d) {
    now += d;
    wall_ms += std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  }
};

// The messages a task sends, in order; its background work runs on the calling thread.
std::vector<Message> run(Task task);

class TitlesTest : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A fresh App on the manual clock, without an on-air server.
  App make_app();
  Clocks clocks();

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

}  // namespace zelvan::titles::testing
