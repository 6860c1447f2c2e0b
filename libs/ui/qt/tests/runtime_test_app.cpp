#include "runtime_test_app.hpp"

template class zelvan::ui::Application<zelvan::ui::testing::State, zelvan::ui::testing::M>;

namespace zelvan::ui::testing {

TestApp::TestApp(Handler handler, WindowSettings window)
    : app([] { return std::pair{State{}, Task<M>::none()}; },
          [handler](State& s, M m) {
            s.update_threads.push_back(std::this_thread::get_id());
            if (m.kind == "tick") s.ticks.push_back(Clock::now());
            s.seen.push_back(m);
            return handler ? handler(s, s.seen.back()) : Task<M>::none();
          },
          [](const State& s, WindowId) {
            return column<M>(text(std::to_string(s.seen.size())),
                             text_input<M>("", "").id("in").on_input([](const std::string& t) {
                               return M{.kind = "typed", .text = t};
                             }))
                .width(Fill);
          }) {
  app.window(window).title([](const State& s, WindowId) {
    return "seen " + std::to_string(s.seen.size());
  });
}

}  // namespace zelvan::ui::testing
