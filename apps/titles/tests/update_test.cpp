// The step every message takes and what it shows: the timer tick's own rules, the notification's
// expiry, and the publication of the title on air by every handler that changes it.
#include <gtest/gtest.h>

#include "layers.hpp"
#include "ops/notify.hpp"
#include "support.hpp"

namespace zelvan::titles::testing {
namespace {

using media::AnimKind;

class UpdateTest : public TitlesTest {};

// Leaving lasts until a Tick finds that at least the longest exit term has passed, the end itself
// included: with 0.5 + 0.25 s the title is still leaving at 740 ms and gone at 750 ms. Compare the
// preview, which still runs at its exact end.
TEST_F(UpdateTest, TakeOutEndsAtTheFirstTickAtOrPastTheLongestExitIgnoringNaN) {
  struct Case {
    const char* name;
    std::vector<media::Layer> layers;
    std::chrono::milliseconds at;
    bool still_leaving;
  };
  // Alone, the NaN term leaves nothing to wait for. Next to a 0.5 s exit it must not hide that
  // exit, so the title is still leaving at 499 ms.
  auto nan_exit = text("", "x", {}, anim(AnimKind::Fade, std::nanf("")));
  // If this layer counted, its 9 s exit would keep the title leaving at 0 ms.
  auto hidden_long = text("", "x", {}, anim(AnimKind::Fade, 9));
  hidden_long.visible = false;
  const std::vector<Case> cases = {
      {"no layers: off at once", {}, 0ms, false},
      {"before the exit ends", {text("", "x", {}, anim(AnimKind::Fade, 0.5f, 0.25f))}, 740ms, true},
      {"when it ends", {text("", "x", {}, anim(AnimKind::Fade, 0.5f, 0.25f))}, 750ms, false},
      {"None counts its delay only", {text("", "x", {}, anim(AnimKind::None, 5, 0.5f))}, 499ms, true},
      {"a NaN term is ignored", {nan_exit, text("", "x", {}, anim(AnimKind::Fade, 0.5f))}, 499ms, true},
      {"only NaN terms: off at once", {nan_exit}, 0ms, false},
      {"hidden layers do not count", {hidden_long}, 0ms, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = make_app();
    app.tmpl = with_layers(c.layers);
    // The first toggle takes the title on air and the second takes it off at the same instant, so
    // `at` counts from the start of the exit.
    update(app, Message::TakeToggle{});
    update(app, Message::TakeToggle{});
    clock->advance(c.at);
    update(app, Message::Tick{});
    EXPECT_EQ(app.taken_in.has_value(), c.still_leaving);
    EXPECT_EQ(app.taken_out.has_value(), c.still_leaving);
    // on_air is false in the rows that are still leaving too: it does not wait for the exit
    // animation to end.
    EXPECT_FALSE(app.on_air);
  }
}

// The preview ends only when the elapsed time exceeds the animation plus its tail, so the exact
// end still counts as running. Without layers only the tail is left: 0.3 s for an entry, 0.6 s for
// an exit.
TEST_F(UpdateTest, PreviewEndsStrictlyAfterItsTail) {
  struct Case {
    const char* name;
    Message start;
    std::vector<media::Layer> layers;
    std::chrono::nanoseconds at;
    bool running;
  };
  // Exit 0.4 s + 0.6 s ends at 1 s, entry 0.2 s + 0.3 s at 0.5 s.
  const auto exit_layer = text("", "x", anim(AnimKind::Fade, 3), anim(AnimKind::Fade, 0.4f));
  // Each of the two layers has a 3 s animation in the direction not previewed; a tick that
  // measured the wrong one would keep the preview running past the expected end.
  const auto entry_layer = text("", "x", anim(AnimKind::Fade, 0.2f), anim(AnimKind::Fade, 3));
  const std::vector<Case> cases = {
      {"exit at its end", Message::PreviewOut{}, {exit_layer}, 1s, true},
      {"exit just after", Message::PreviewOut{}, {exit_layer}, 1s + 1ms, false},
      {"entry at its end", Message::PreviewIn{}, {entry_layer}, 500ms, true},
      {"entry just after", Message::PreviewIn{}, {entry_layer}, 501ms, false},
      {"no layers, entry", Message::PreviewIn{}, {}, 300ms, true},
      {"no layers, entry after 0.3 s", Message::PreviewIn{}, {}, 301ms, false},
      {"no layers, exit", Message::PreviewOut{}, {}, 600ms, true},
      {"no layers, exit after 0.6 s", Message::PreviewOut{}, {}, 601ms, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = make_app();
    app.tmpl = with_layers(c.layers);
    update(app, c.start);
    // Without this check the rows expecting an ended preview would also pass if it had never
    // started.
    ASSERT_TRUE(app.preview_start);
    clock->advance(c.at);
    update(app, Message::Tick{});
    EXPECT_EQ(app.preview_start.has_value(), c.running);
  }
}

// Two things show that a Tick skips the work done for other messages: a notification long past its
// 4 s stays, and a template changed while on air is not published.
TEST_F(UpdateTest, TickNeitherReachesTheHandlerNorTouchesLive) {
  App app = make_app();
  update(app, Message::TakeToggle{});
  notification::notify(app, "Saved");
  // The field is written directly, so no handler has published it; a tick that did publish would
  // copy this name into live.
  app.tmpl.name = "Changed behind the handler";
  clock->advance(10s);
  update(app, Message::Tick{});
  EXPECT_TRUE(app.notification) << "only a message other than Tick removes it";
  // Live is the object an on-air server shares with the App, so it is read under its mutex.
  std::lock_guard lock(app.live->mutex);
  EXPECT_EQ(app.live->tmpl.name, "Lower third");
}

// Expiry needs an age of strictly more than 4 s, checked when a message other than Tick is
// handled. ToggleGrid stands for such a message. A clock that moved backwards gives a negative
// age, which keeps the notification.
TEST_F(UpdateTest, NotificationGoesWithTheFirstOtherMessageMoreThanFourSecondsLater) {
  struct Case {
    const char* name;
    std::chrono::nanoseconds after;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"at 4 s", 4s, true},
      {"4 s and a nanosecond", 4s + 1ns, false},
      {"5 s", 5s, false},
      {"clock went backwards", -1s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = make_app();
    notification::notify(app, "Copied");
    clock->advance(c.after);
    update(app, Message::ToggleGrid{});
    EXPECT_EQ(app.notification.has_value(), c.kept);
    // The clock belongs to the fixture and is shared by all rows, so each one moves it back to
    // where it found it.
    clock->advance(-c.after);
  }
}

// Follows live through on, off and on again. The template and values get there only while the
// title is on air; the visible flag and the two time stamps change with each take.
TEST_F(UpdateTest, LiveTakesTemplateAndValuesOnlyWhileOnAirAndVisibleAlways) {
  App app = make_app();
  auto live = [&] {
    std::lock_guard lock(app.live->mutex);
    return std::tuple{app.live->tmpl.name, app.live->values, app.live->visible, app.live->shown_at_ms,
                      app.live->hidden_at_ms};
  };
  // Off air the rename stays in the App, and live keeps the template it had from the start.
  update(app, Message::Rename{"Off air edit"});
  EXPECT_EQ(std::get<0>(live()), "Lower third");
  EXPECT_FALSE(std::get<2>(live()));

  const std::int64_t shown = clock->wall_ms;
  update(app, Message::TakeToggle{});
  // The take publishes the edit made before it, together with the values, and stamps the wall
  // clock as the shown time; there is no hidden time yet.
  EXPECT_EQ(live(), std::tuple(std::string("Off air edit"), app.values, true, std::optional(shown),
                               std::optional<std::int64_t>()));
  update(app, Message::Rename{"On air edit"});
  // begin() is dereferenced without a check, so the default template must have at least one value.
  update(app, Message::SetValue{app.values.begin()->first, "Typed while on air"});
  EXPECT_EQ(std::get<0>(live()), "On air edit");
  EXPECT_EQ(std::get<1>(live()), app.values);

  clock->advance(2s);
  update(app, Message::TakeToggle{});
  // Copied after the take-off and before the next edits: live must keep these values although
  // app.values moves on.
  const auto shown_values = app.values;
  update(app, Message::Rename{"After"});
  update(app, Message::SetValue{app.values.begin()->first, "Changed after"});
  // The hidden stamp lies 2 s after the shown one, hence shown + 2000; the shown stamp itself
  // stays.
  EXPECT_EQ(live(), std::tuple(std::string("On air edit"), shown_values, false, std::optional(shown),
                               std::optional(shown + 2000)));

  // The third take comes 2 s + 1 s after the first, so the shown stamp becomes shown + 3000 and
  // the old hidden stamp is cleared.
  clock->advance(1s);
  update(app, Message::TakeToggle{});
  EXPECT_EQ(std::get<3>(live()), std::optional(shown + 3000));
  EXPECT_EQ(std::get<4>(live()), std::nullopt);
}

// Whatever way the title changes while on air, the server has the change and the preview shows
// it when the message is handled.
TEST_F(UpdateTest, EveryChangeOfTheTitleOnAirIsPublishedAndDrawn) {
  // Builds a key press message; undo, redo and nudging have no message of their own in the table
  // and go through the keyboard.
  const auto key = [](ui::Key key, ui::Modifiers mods = {}) {
    return Message::Key{{.kind = ui::KeyEvent::Kind::Pressed, .key = std::move(key), .modifiers = mods}};
  };
  const ui::Modifiers ctrl{.control = true};
  // The column is called like the text layer's field, so loading the table fills that field; the
  // second row gives DataRow and DataStep somewhere to go.
  const data::Table rows{{"name"}, {{"Ada"}, {"Bo"}}};
  struct Case {
    const char* name;
    std::vector<Message> messages;
  };
  // Each row starts from the same two layers, already on air with layer 0 selected. Some need
  // earlier messages to have an effect: undo and redo need a change, paste a copy, and the data
  // moves a loaded table. A new handler that changes the title belongs here as well.
  const std::vector<Case> cases = {
      {"rename", {Message::Rename{"Renamed"}}},
      {"typed value", {Message::SetValue{"name", "Typed"}}},
      {"stepped value", {Message::StepValue{"name", 2}}},
      {"picked image value", {Message::ImageValuePicked{"name", "/pictures/logo.png"}}},
      {"clock started", {Message::ClockControl{"c", {ClockCommand::Start{}}}}},
      {"layer edited", {Message::EditLayer{Edit::Text{"Edited"}}}},
      {"hex colour", {Message::ColorHex{"#102030", ColorTarget::Main}}},
      {"layer added", {Message::AddText{}}},
      {"layer deleted", {Message::DeleteLayer{0}}},
      {"layer raised", {Message::RaiseLayer{0}}},
      {"layer lowered", {Message::LowerLayer{1}}},
      {"layer hidden", {Message::ToggleVisible{0}}},
      {"layer duplicated", {Message::Duplicate{}}},
      {"layer pasted", {Message::Copy{}, Message::PasteText{}}},
      {"dragged", {Message::Dragged{0, {1, 2, 300, 100}}}},
      {"typed bounds", {Message::BoundsText{0, "42", 'x'}}},
      {"aligned", {Message::Align{1}}},
      {"nudged", {key(ui::Key::of(ui::NamedKey::ArrowRight))}},
      {"undone", {Message::ToggleVisible{0}, key(ui::Key::character("z"), ctrl)}},
      {"redone",
       {Message::ToggleVisible{0}, key(ui::Key::character("z"), ctrl), key(ui::Key::character("y"), ctrl)}},
      {"preset", {Message::PickPreset{0}}},
      {"data loaded", {Message::DataLoaded{rows, false}}},
      {"data row", {Message::DataLoaded{rows, false}, Message::DataRow{1}}},
      {"data step", {Message::DataLoaded{rows, false}, Message::DataStep{1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = make_app();
    app.tmpl = with_layers({text("name", "A"), clock_face("c")});
    // Messages that carry no layer index, such as Align and Duplicate, need a selection to act on.
    update(app, Message::Select{0});
    update(app, Message::TakeToggle{});
    // Taken after the take, so the picture drawn for the take itself does not count as the change.
    const auto drawn = app.preview->id();
    for (const Message& message : c.messages) update(app, message);
    {
      // Comparing the whole template and all values also catches a handler that publishes only one
      // of them.
      std::lock_guard lock(app.live->mutex);
      EXPECT_EQ(app.live->tmpl, app.tmpl);
      EXPECT_EQ(app.live->values, app.values);
    }
    // The id tells a new picture rather than new content: in the undo row the layer ends up as it
    // began, and a fresh id is still expected.
    EXPECT_NE(app.preview->id(), drawn);
  }
}

// No Tick is sent between the toggles, so the first take's times are still set when the third
// toggle comes at 200 ms. That toggle has to replace taken_in with the current instant and drop
// taken_out; keeping the old start would show the entry 200 ms in.
TEST_F(UpdateTest, TakingOnAgainWhileLeavingRestartsTheEntry) {
  App app = make_app();
  update(app, Message::PreviewIn{});
  update(app, Message::TakeToggle{});
  EXPECT_FALSE(app.preview_start) << "a take ends the preview";
  clock->advance(100ms);
  update(app, Message::TakeToggle{});
  clock->advance(100ms);
  update(app, Message::TakeToggle{});
  EXPECT_EQ(app.taken_in, clock->now);
  EXPECT_FALSE(app.taken_out);
  EXPECT_TRUE(app.on_air);
}

}  // namespace
}  // namespace zelvan::titles::testing
