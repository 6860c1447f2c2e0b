/*
 * Checks how a key press becomes a name and then an action of the studio. The naming cases call
 * switcher::key_name directly; the others send Message::Key through the studio and read the result
 * from the engine, the dialog and the saved settings. Together they fix an order: a shortcut being
 * learned takes the next nameable key even with a dialog open, otherwise an open dialog holds back
 * everything but Escape, then come the user's bindings and last the built-in keys. start() has to
 * come before the fixture's helpers, which read the running studio.
 */
#include "app/switcher/keys.hpp"

#include <gtest/gtest.h>

#include "app/ops/refresh.hpp"
#include "app/settings/file.hpp"
#include "app/studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::Key;
using ui::KeyEvent;
using ui::Modifiers;
using ui::NamedKey;

// A first press, not a repeat. Tests that need a release or a repeat change the returned event.
KeyEvent press(Key key, Modifiers modifiers = {}) { return {KeyEvent::Kind::Pressed, std::move(key), modifiers, {}, false}; }
KeyEvent digit(char d, Modifiers modifiers = {}) { return press(Key::character(std::string(1, d)), modifiers); }
constexpr Modifiers shift{.shift = true};
constexpr Modifiers control{.control = true};

// The order is Ctrl, Alt, Shift, Super, whichever are held. It must stay fixed, because bindings
// are found by comparing these names as text.
TEST(KeyNames, ModifiersComeFirstInAFixedOrderAndTextIsUpperCased) {
  struct Case {
    Key key;
    Modifiers modifiers;
    std::optional<std::string> name;
  };
  // Upper-casing goes beyond ASCII, as é shows, and a digit keeps its own name under Shift. A
  // modifier by itself and an empty key have no name, so nothing can be bound to them.
  const Case cases[] = {
      {Key::character("a"), {.shift = true, .control = true}, "Ctrl+Shift+A"},
      {Key::of(NamedKey::F1), {.shift = true, .control = true, .alt = true, .logo = true}, "Ctrl+Alt+Shift+Super+F1"},
      {Key::of(NamedKey::Enter), {}, "Enter"},
      {Key::of(NamedKey::Space), {.alt = true}, "Alt+Space"},
      {Key::character("é"), {}, "É"},
      {Key::character("1"), shift, "Shift+1"},
      {Key::of(NamedKey::Shift), shift, std::nullopt},
      {Key::of(NamedKey::Control), control, std::nullopt},
      {Key::of(NamedKey::Alt), {}, std::nullopt},
      {Key::of(NamedKey::Super), {}, std::nullopt},
      {Key{}, {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(switcher::key_name(c.key, c.modifiers), c.name) << c.key.text;
}

class Keys : public StudioTest {
 protected:
  void key(KeyEvent event) { send(Message::Key{std::move(event)}); }
  std::optional<std::uint64_t> preview() const { return studio->engine->mixer_state().preview; }
  std::uint64_t input(std::size_t n) const { return studio->inputs.at(n - 1).id; }
};

TEST_F(Keys, DigitsPreviewAndShiftedDigitsTakeTheInputOnAirWithTheChosenTransition) {
  Studio& s = start();
  key(digit('2'));
  EXPECT_EQ(preview(), input(2));

  // The preview was input 2, so the shifted digit has to do both steps: preview input 1, then
  // start the transition to it. Fade is the kind chosen by default.
  key(digit('1', shift));
  const auto mixer = s.engine->mixer_state();
  EXPECT_EQ(mixer.preview, input(1));
  ASSERT_TRUE(mixer.transition);
  EXPECT_EQ(mixer.transition->to, input(1));
  EXPECT_EQ(mixer.transition->kind, TransitionKind::Fade);
}

TEST_F(Keys, ZeroIsTheTenthInputAndNothingWithoutOne) {
  Studio& s = start();
  // Two inputs from the start and seven more make nine, one short of the tenth that the key 0
  // stands for.
  for (int i = 0; i < 7; ++i) s.engine->add_input(s.engine->input_configs().back());
  refresh(s);
  ASSERT_EQ(s.inputs.size(), 9u);
  const auto before = preview();
  key(digit('0'));
  EXPECT_EQ(preview(), before);

  s.engine->add_input(s.engine->input_configs().back());
  // input(10) reads the studio's own list, which has the tenth input only after this refresh.
  refresh(s);
  key(digit('0'));
  EXPECT_EQ(preview(), input(10));
}

TEST_F(Keys, EnterCutsAndSpaceTakesWithTheTransitionWhateverIsHeld) {
  Studio& s = start();
  // The name here is Ctrl+Enter, yet the built-in cut still runs: Enter and Space are recognised
  // without regard to modifiers.
  key(press(Key::of(NamedKey::Enter), control));
  EXPECT_EQ(s.engine->mixer_state().program, input(1));
  key(digit('2'));
  key(press(Key::of(NamedKey::Space), {.shift = true, .alt = true}));
  EXPECT_TRUE(s.engine->mixer_state().transition);
}

TEST_F(Keys, ReleasesAndRepeatsDoNothing) {
  Studio& s = start();
  auto released = digit('2');
  released.kind = KeyEvent::Kind::Released;
  key(released);
  auto repeated = press(Key::of(NamedKey::Enter));
  repeated.repeat = true;
  key(repeated);
  // Either event, if acted on, would leave a trace: the released 2 would change the preview, and
  // the repeated Enter would put input 1 on air.
  EXPECT_EQ(preview(), input(1));
  EXPECT_FALSE(s.engine->mixer_state().program);
}

TEST_F(Keys, UserBindingsComeBeforeTheBuiltInKeys) {
  Studio& s = start();
  // Each binding contradicts its built-in key: 1 would preview input 1 and Enter would cut. The
  // second Enter binding shows that the search stops at the first match.
  s.settings.shortcuts = {{"1", Action::Preview{2}}, {"Enter", Action::FadeToBlack{}}, {"Enter", Action::Cut{}}};
  key(digit('1'));
  EXPECT_EQ(preview(), input(2));
  key(press(Key::of(NamedKey::Enter)));
  const auto mixer = s.engine->mixer_state();
  EXPECT_TRUE(mixer.ftb);
  EXPECT_FALSE(mixer.program);  // only the first binding of the name ran
}

TEST_F(Keys, WithADialogOpenOnlyEscapeActsAndItEndsLearning) {
  Studio& s = start();
  s.dialog = Dialog::Stream{};
  key(press(Key::character("s"), control));
  key(press(Key::of(NamedKey::Enter)));
  key(digit('2'));
  EXPECT_TRUE(s.dialog);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_FALSE(s.engine->mixer_state().program);
  EXPECT_EQ(preview(), input(1));

  s.learn = Action::Cut{};
  // With a dialog open, Escape closes it and ends learning together. Without one it leaves
  // learning waiting, as a later test shows.
  key(press(Key::of(NamedKey::Escape)));
  EXPECT_FALSE(s.dialog);
  EXPECT_FALSE(s.learn);
}

TEST_F(Keys, LearningReplacesTheBindingOfTheNameAndSavesEvenWithTheSettingsOpen) {
  Studio& s = start();
  s.settings.shortcuts = {{"F2", Action::Auto{}}};
  s.dialog = Dialog::Settings{s.settings, SettingsTab::Shortcuts};
  // Ctrl+K is learned twice, first for the cut and then for the fade to black. The second must
  // replace the first, not stand behind it where it would never run, and the F2 binding is left
  // alone.
  send(Message::LearnShortcut{Action::Cut{}});
  key(press(Key::character("k"), control));
  send(Message::LearnShortcut{Action::FadeToBlack{}});
  key(press(Key::character("k"), control));

  const Bindings expected{{"F2", Action::Auto{}}, {"Ctrl+K", Action::FadeToBlack{}}};
  EXPECT_FALSE(s.learn);
  EXPECT_EQ(s.settings.shortcuts, expected);
  // The open dialog's draft and the file both have the new bindings at once, without the dialog
  // being confirmed.
  EXPECT_EQ(s.dialog->get_if<Dialog::Settings>()->edited.shortcuts, expected);
  EXPECT_EQ(load_settings(settings_file()).settings.shortcuts, expected);
}

TEST_F(Keys, ModifiersAloneAndEscapeKeepLearningWaiting) {
  Studio& s = start();
  send(Message::LearnShortcut{Action::Cut{}});
  // Shift arrives as a key event of its own before the A does. Were it taken as the shortcut, no
  // combination with Shift could be learned.
  key(press(Key::of(NamedKey::Shift), shift));
  key(press(Key::of(NamedKey::Escape)));
  EXPECT_EQ(s.learn, Action(Action::Cut{}));
  EXPECT_TRUE(s.settings.shortcuts.empty());
  key(press(Key::character("a"), shift));
  EXPECT_EQ(s.settings.shortcuts, (Bindings{{"Shift+A", Action::Cut{}}}));
}

TEST_F(Keys, ClearingAnActionDropsItsKeyAndMidiBindings) {
  Studio& s = start();
  // The cut is bound twice, to A and C, and both go, along with its MIDI note. Bindings of other
  // actions stay.
  s.settings.shortcuts = {{"A", Action::Cut{}}, {"B", Action::Auto{}}, {"C", Action::Cut{}}};
  s.settings.midi = {{"note 1 60", Action::Cut{}}, {"cc 1 7", Action::Preview{2}}};
  send(Message::ClearShortcuts{Action::Cut{}});
  EXPECT_EQ(s.settings.shortcuts, (Bindings{{"B", Action::Auto{}}}));
  EXPECT_EQ(s.settings.midi, (Bindings{{"cc 1 7", Action::Preview{2}}}));
  EXPECT_EQ(load_settings(settings_file()).settings.midi, s.settings.midi);
}

}  // namespace
}  // namespace zelvan::studio::testing
