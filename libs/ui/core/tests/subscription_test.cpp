// A component's subscription mapped into the program's messages.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "zelvan/ui/subscription.hpp"

namespace zelvan::ui {
namespace {

// Checks that mapping a subscription carries over to the sources batched in it: timer, keyboard,
// close request, closed window and worker. The test maps the batch from Inner to Outer, then fires
// each source by hand, with no event loop or waiting. The sources give different numbers, so a
// message from the wrong one would show.
struct Inner {
  int n = 0;
};
struct Outer {
  std::string from;
  int n = 0;
};

template <class M>
const M& read(const AnyMessage& m) {
  // The cast is unchecked: M must be the type that was erased, here the mapped one.
  return *static_cast<const M*>(m.get());
}

TEST(SubscriptionMap, WrapsTheMessagesOfEverySource) {
  auto inner = Subscription<Inner>::batch({
      every<Inner>("blink", std::chrono::milliseconds(500), Inner{1}),
      on_key<Inner>([](const KeyEvent& e) -> std::optional<Inner> {
        // Other keys give nullopt, which must come through the map as a null message, not as a
        // wrapped Outer.
        if (e.key.is(NamedKey::Escape)) return Inner{2};
        return std::nullopt;
      }),
      on_close_requested<Inner>([](WindowId id) { return Inner{int(id.value)}; }),
      on_window_closed<Inner>([](WindowId id) { return Inner{-int(id.value)}; }),
      worker<Inner>("reader", [](WorkerSink<Inner> sink, std::stop_token) { sink.post(Inner{7}); }),
  });
  Subscription<Outer> outer =
      std::move(inner).map([](Inner m) { return Outer{"component", m.n}; });
  const detail::Sources& s = outer.sources;

  ASSERT_EQ(s.timers.size(), 1u);
  EXPECT_EQ(s.timers[0].id, "blink");
  EXPECT_EQ(s.timers[0].period, std::chrono::milliseconds(500));
  EXPECT_EQ(read<Outer>(s.timers[0].message).n, 1);
  EXPECT_EQ(read<Outer>(s.timers[0].message).from, "component");

  ASSERT_EQ(s.keyboard.size(), 1u);
  const auto press = [](Key key) { return KeyEvent{.key = std::move(key), .modifiers = {}, .text = {}}; };
  EXPECT_EQ(read<Outer>(s.keyboard[0](press(Key::of(NamedKey::Escape)))).n, 2);
  EXPECT_EQ(s.keyboard[0](press(Key::character("a"))), nullptr);  // still nothing

  ASSERT_EQ(s.close_requested.size(), 1u);
  EXPECT_EQ(read<Outer>(s.close_requested[0](WindowId{3})).n, 3);
  ASSERT_EQ(s.closed.size(), 1u);
  // The handler negates the id, which tells it from the close request: window 4 gives -4.
  EXPECT_EQ(read<Outer>(s.closed[0](WindowId{4})).n, -4);

  ASSERT_EQ(s.workers.size(), 1u);
  EXPECT_EQ(s.workers[0].id, "reader");
  std::vector<Outer> posted;
  // The worker's body runs on the test's own thread, so posted can be read without a lock once run
  // returns.
  s.workers[0].run([&](AnyMessage m) { posted.push_back(read<Outer>(m)); }, std::stop_token{});
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].from, "component");
  EXPECT_EQ(posted[0].n, 7);
}

}  // namespace
}  // namespace zelvan::ui
