// Field values kept in step with the template's fields.
#include <gtest/gtest.h>
#include <time.h>

#include "layers.hpp"
#include "playout/update.hpp"
#include "support.hpp"

namespace zelvan::titles::testing {
namespace {

class ValuesTest : public TitlesTest {};

TEST_F(ValuesTest, SyncDropsStrayFieldsAddsDefaultsAndStoppedClocks) {
  // POSIX counts this offset westward, so the minus sign puts local time ahead of UTC. It is the
  // source of the 120 minutes expected in `stopped.tz` below. tzset makes the C library take in
  // the new value.
  env().set("TZ", "UTC-2");  // two hours east
  ::tzset();
  App app = make_app();
  // Two layers share the field "name", and the third has no field name at all, so these four
  // layers stand for two values.
  app.tmpl = with_layers({text("name", "First"), text("name", "Second"), text("", "fixed"), clock_face("c")});
  app.values = {{"name", "Typed"}, {"gone", "x"}};
  playout::sync_values(app);
  media::ClockState stopped;
  stopped.tz = 120;
  EXPECT_EQ(app.values, (media::FieldValues{{"name", "Typed"}, {"c", stopped.to_value()}}));

  // Once the typed text is gone, the next sync goes back to a default. Of the two layers called
  // "name", the first one's text wins.
  app.values.erase("name");
  playout::sync_values(app);
  EXPECT_EQ(app.values.at("name"), "First");
}

TEST_F(ValuesTest, StepValueReadsAWholeNumberAndWrapsAtTheEnds) {
  struct Case {
    std::optional<std::string> before;
    std::int64_t step;
    std::string after;
  };
  // Blanks around the number and one leading sign are accepted. Text that is not a whole number
  // counts as 0, so "4.2" plus 1 gives "1". A step of 0 resets "41" to "0", and one past the
  // largest 64-bit number wraps to the smallest.
  const std::vector<Case> cases = {
      {" 7 ", 1, "8"},  {"word", 1, "1"}, {"41", 0, "0"},        {std::nullopt, -1, "-1"}, {"+5", 1, "6"},
      {"4.2", 1, "1"},  {"-", 1, "1"},    {"--3", 1, "1"},       {"+-3", 1, "1"},
      {"9223372036854775807", 1, "-9223372036854775808"},
      {"-9223372036854775808", -1, "9223372036854775807"},
  };
  App app = make_app();
  for (const Case& c : cases) {
    // Without this the std::nullopt case would start from the result of the case before it.
    app.values.erase("n");
    if (c.before) app.values["n"] = *c.before;
    update(app, Message::StepValue{"n", c.step});
    EXPECT_EQ(app.values.at("n"), c.after) << c.before.value_or("(none)") << " " << c.step;
  }
}

TEST_F(ValuesTest, TypedValuesAndPickedImagesAreStoredAsTheyCome) {
  App app = make_app();
  app.tmpl = with_layers({text("name", "First")});
  playout::sync_values(app);
  // No layer has a field "stray"; SetValue stores it without looking at the template.
  update(app, Message::SetValue{"stray", "kept until the next sync"});
  EXPECT_EQ(app.values.at("stray"), "kept until the next sync");
  update(app, Message::ImageValuePicked{"name", std::filesystem::path("/pics/caf\xE9.png")});
  EXPECT_EQ(app.values.at("name"), "/pics/caf\uFFFD.png") << "bytes that are not UTF-8 shown as U+FFFD";
  // An empty pick carries no path, so the earlier value has to survive it.
  update(app, Message::ImageValuePicked{"name", std::nullopt});
  EXPECT_EQ(app.values.at("name"), "/pics/caf\uFFFD.png");
}

TEST_F(ValuesTest, ClockCommandsFollowTheWallClock) {
  App app = make_app();
  const std::int64_t t0 = clock->wall_ms;
  // The state is parsed from the stored text at each call, so the checks read what the last
  // command wrote.
  const auto state = [&] { return media::ClockState::parse(app.values.at("c")); };
  const auto command = [&](auto c) { update(app, Message::ClockControl{"c", ClockCommand{c}}); };

  command(ClockCommand::Start{});
  clock->advance(5s);
  command(ClockCommand::Start{});
  EXPECT_EQ(state().running_since, t0) << "a second start keeps the first";

  // 5 s and 85 s make 90 s since the first start. Had the second start moved the beginning, this
  // would give 85'000.
  clock->advance(85s);
  command(ClockCommand::Stop{});
  EXPECT_EQ(state().elapsed, 90'000);
  EXPECT_EQ(state().running_since, std::nullopt);
  command(ClockCommand::Stop{});
  EXPECT_EQ(state().elapsed, 90'000) << "stopping a stopped clock changes nothing";

  command(ClockCommand::Reset{});
  EXPECT_EQ(state().elapsed, 0);
  EXPECT_EQ(state().running_since, std::nullopt) << "a stopped clock stays stopped";
  command(ClockCommand::Start{});
  clock->advance(10s);
  command(ClockCommand::Reset{});
  EXPECT_EQ(state().elapsed, 0);
  EXPECT_EQ(state().running_since, clock->wall_ms) << "a running clock counts again from now";

  // A negative length is accepted but stored as 0.
  command(ClockCommand::SetLength{-5000});
  EXPECT_EQ(state().duration, 0);
  command(ClockCommand::SetLength{420'000});
  EXPECT_EQ(state().duration, 420'000);
  EXPECT_TRUE(state().running_since) << "a new length leaves the clock running";
}

TEST_F(ValuesTest, CopyTextNotifiesAndWritesTheClipboard) {
  App app = make_app();
  // The notification is in the app as soon as update returns, while further work is handed back as
  // a task.
  const Task task = update(app, Message::CopyText{"http://127.0.0.1:8089/api/title/current"});
  EXPECT_FALSE(task.empty());
  ASSERT_TRUE(app.notification);
  EXPECT_EQ(app.notification->text, "Copied");
}

}  // namespace
}  // namespace zelvan::titles::testing
