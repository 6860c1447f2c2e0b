/*
 * Pins down the action catalogue, the English labels and the JSON forms of actions, triggers and
 * key bindings. The catalogue tests fix which action sits at which number, and the catalogue then
 * feeds the label and round-trip tests, so a new entry is covered there without further work. The
 * JSON tests compare whole texts, error messages and columns included, so a change in wording,
 * spacing or field order fails them. Values are also read back after writing, to show that the two
 * directions agree.
 */
#include "zelvan/studio/actions.hpp"

#include <gtest/gtest.h>

#include "json_support.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/studio/config_json.hpp"

namespace zelvan::studio {
namespace {

using testing::read_error;
using testing::read_ok;

TEST(ActionCatalogue, FixedEntries) {
  const auto catalogue = Action::catalogue();
  // An assertion rather than an expectation: the lookups below would run past the end of a shorter
  // catalogue.
  ASSERT_EQ(catalogue.size(), 120u);
  struct Case {
    std::size_t entry;  // 1-based, as the shortcut settings count them
    Action action;
  };
  // The samples sit at the edges of the groups. Entry 41 opens the entries of input 1 and 51 those
  // of input 2, ten each, so eight inputs end at 40 + 8 × 10 = 120. An entry inserted in the
  // middle shifts the later ones and fails here.
  const Case cases[] = {
      {1, Action::Cut{}},          {8, Action::ClearDrawing{}},        {9, Action::Preview{1}},
      {10, Action::QuickPlay{1}},  {24, Action::QuickPlay{8}},         {25, Action::OverlayOff{1}},
      {26, Action::Stinger{1}},    {40, Action::Stinger{8}},           {41, Action::NextItem{1}},
      {46, Action::ToggleMute{1}}, {47, Action::OverlayToggle{1, 1}},  {50, Action::OverlayToggle{4, 1}},
      {51, Action::NextItem{2}},   {120, Action::OverlayToggle{4, 8}},
  };
  for (const auto& c : cases) EXPECT_EQ(catalogue[c.entry - 1], c.action) << "entry " << c.entry;
}

TEST(ActionCatalogue, NoEntryRepeats) {
  const auto catalogue = Action::catalogue();
  // Starting j after i compares each pair once and never an entry with itself: 7140 comparisons
  // for 120 entries.
  for (std::size_t i = 0; i < catalogue.size(); ++i)
    for (std::size_t j = i + 1; j < catalogue.size(); ++j)
      EXPECT_FALSE(catalogue[i] == catalogue[j]) << "entries " << i + 1 << " and " << j + 1;
}

TEST(ActionLabel, EnglishTexts) {
  // Set here so that the expected texts do not depend on the language an earlier test chose.
  i18n::set_language("en");
  const std::pair<Action, std::string> cases[] = {
      {Action::Cut{}, "Cut"},
      {Action::FadeToBlack{}, "Fade to black"},
      {Action::ToggleStream{}, "Go live"},
      {Action::QuickPlay{3}, "Put input 3 on air"},
      {Action::OverlayToggle{2, 5}, "Overlay 2: input 5"},
      {Action::OverlayOff{7}, "Overlay 7 off"},
      {Action::Stinger{0}, "Stinger 0"},  // numbers are shown as stored
      {Action::ToggleMute{12}, "Mute/unmute input 12"},
      {Action::ClearDrawing{}, "Clear drawing"},
  };
  for (const auto& [action, text] : cases) EXPECT_EQ(action.label(), text);
}

// Looks for traces of a failed lookup instead of exact texts, so rewording a label does not break
// it.
TEST(ActionLabel, EveryCatalogueEntryHasItsOwnTranslatedLabel) {
  i18n::set_language("en");
  for (const auto& action : Action::catalogue()) {
    const auto label = action.label();
    EXPECT_EQ(label.find("studio."), std::string::npos) << label;  // a key left untranslated
    EXPECT_EQ(label.find('{'), std::string::npos) << label;        // a placeholder left unfilled
  }
}

TEST(ActionJson, WrittenForms) {
  // Three shapes are covered: a bare string for an action without a value, an object with one key
  // for a single number, and named fields for the overlay pair. The large number is the highest
  // unsigned 64-bit value, which would lose digits if it passed through a double.
  const std::pair<Action, std::string> cases[] = {
      {Action::Cut{}, R"("Cut")"},
      {Action::ToggleDazerAredid{}, R"("ToggleDazerAredid")"},
      {Action::Preview{3}, R"({"Preview":3})"},
      {Action::OverlayOff{2}, R"({"OverlayOff":2})"},
      {Action::ToggleMute{18446744073709551615u}, R"({"ToggleMute":18446744073709551615})"},
      {Action::OverlayToggle{1, 2}, R"({"OverlayToggle":{"slot":1,"input":2}})"},
  };
  for (const auto& [action, text] : cases) {
    EXPECT_EQ(*json::write_compact(action), text);
    EXPECT_EQ(read_ok<Action>(text), action);
  }
  EXPECT_EQ(*json::write_pretty(Action(Action::OverlayToggle{1, 2})),
            "{\n  \"OverlayToggle\": {\n    \"slot\": 1,\n    \"input\": 2\n  }\n}");
}

TEST(ActionJson, EveryCatalogueEntryRoundTrips) {
  for (const auto& action : Action::catalogue()) testing::expect_round_trip(action);
}

TEST(ActionJson, AcceptedReadForms) {
  // Reading takes more forms than writing produces. The array form is positional, slot then input,
  // so [2, 5] means slot 2. In the object form the order is free and an unknown field is skipped
  // with its nested value. A null may stand for the missing value of a plain action.
  const std::pair<std::string, Action> cases[] = {
      {R"({"OverlayToggle": [2, 5]})", Action::OverlayToggle{2, 5}},
      {R"({"OverlayToggle": {"input": 5, "extra": [{}], "slot": 2}})", Action::OverlayToggle{2, 5}},
      {R"({"Cut": null})", Action::Cut{}},
      {R"({"Stinger": 9})", Action::Stinger{9}},  // beyond the catalogue, still an action
      {R"({"Preview": 0})", Action::Preview{0}},
  };
  for (const auto& [text, action] : cases) EXPECT_EQ(read_ok<Action>(text), action) << text;
}

TEST(ActionJson, RefusedReadForms) {
  // The columns count from 1 and here point at the last character read: in {"Preview": -1} the
  // number fills columns 13 and 14, so the error is at 14. A repeated field is reported at the end
  // of its second name, before its value. The text for an unknown variant lists the action names
  // in order, so adding or renaming an action means updating it.
  const std::pair<std::string, std::string> cases[] = {
      {R"("Preview")", "invalid type: unit variant, expected newtype variant at line 1 column 9"},
      {R"({"Preview": -1})", "invalid value: integer `-1`, expected u64 at line 1 column 14"},
      {R"({"Preview": 1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 15"},
      {R"({"OverlayToggle": {"slot": 1}})", "missing field `input` at line 1 column 29"},
      {R"({"OverlayToggle": {"slot": 1, "slot": 2, "input": 3}})",
       "duplicate field `slot` at line 1 column 36"},
      {R"({"OverlayToggle": [2]})",
       "invalid length 1, expected struct variant Action::OverlayToggle with 2 elements at line 1 column 21"},
      {R"({"OverlayToggle": 3})",
       "invalid type: integer `3`, expected struct variant Action::OverlayToggle at line 1 column 19"},
      {R"("Cutt")",
       "unknown variant `Cutt`, expected one of `Cut`, `Auto`, `FadeToBlack`, `Preview`, `QuickPlay`, "
       "`OverlayToggle`, `OverlayOff`, `Stinger`, `ToggleRecord`, `ToggleStream`, `ToggleDazerAredid`, "
       "`NextItem`, `PreviousItem`, `Play`, `Pause`, `Restart`, `ToggleMute`, `MasterMute`, `ClearDrawing` "
       "at line 1 column 6"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(read_error<Action>(text), error) << text;
}

TEST(TriggersJson, ReadForms) {
  EXPECT_EQ(read_ok<Triggers>("{}"), Triggers{});
  // Lists that are absent stay empty and the unknown key is passed over.
  EXPECT_EQ(read_ok<Triggers>(R"({"on_end": ["Cut", {"Play": 2}], "later": 1})"),
            (Triggers{{}, {}, {Action::Cut{}, Action::Play{2}}}));
  EXPECT_EQ(read_ok<Triggers>(R"([["Auto"], [], ["MasterMute"]])"),
            (Triggers{{Action::Auto{}}, {}, {Action::MasterMute{}}}));
  // A short array is accepted and the remaining lists are empty, unlike the overlay action, whose
  // array must have both elements.
  EXPECT_EQ(read_ok<Triggers>(R"([["Auto"]])"), (Triggers{{Action::Auto{}}, {}, {}}));

  EXPECT_EQ(read_error<Triggers>(R"({"on_live": [], "on_live": []})"),
            "duplicate field `on_live` at line 1 column 25");
  EXPECT_EQ(read_error<Triggers>(R"({"on_live": "Cut"})"),
            "invalid type: string \"Cut\", expected a sequence at line 1 column 17");
  EXPECT_EQ(read_error<Triggers>("3"),
            "invalid type: integer `3`, expected struct Triggers at line 1 column 1");
}

TEST(TriggersJson, WritesAllThreeListsInOrder) {
  const Triggers triggers{{Action::Preview{1}}, {}, {}};
  // Empty lists are written out as [] and not dropped, although reading would accept their
  // absence.
  EXPECT_EQ(*json::write_pretty(triggers),
            "{\n  \"on_live\": [\n    {\n      \"Preview\": 1\n    }\n  ],\n  \"on_off\": [],\n"
            "  \"on_end\": []\n}");
  testing::expect_round_trip(triggers);
}

TEST(BindingsJson, PairsKeepTheirOrder) {
  // Each binding is written as a two-element array, not as a key of an object, so the list order
  // is part of the text and survives reading. The key text is free-form and is not checked here.
  const Bindings bindings{{"Ctrl+1", Action::Preview{1}}, {"Note 36 ch 1", Action::Cut{}}};
  const auto text = json::write_pretty(bindings);
  // Stops the test before the result is dereferenced, should writing fail.
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "[\n  [\n    \"Ctrl+1\",\n    {\n      \"Preview\": 1\n    }\n  ],\n"
            "  [\n    \"Note 36 ch 1\",\n    \"Cut\"\n  ]\n]");
  EXPECT_EQ(read_ok<Bindings>(*text), bindings);

  EXPECT_EQ(read_error<Bindings>(R"([["F1"]])"),
            "invalid length 1, expected a tuple of size 2 at line 1 column 7");
  // Column 1 is the outer bracket: the wrong type is reported before the brace at column 2 is
  // consumed.
  EXPECT_EQ(read_error<Bindings>(R"([{"F1": "Cut"}])"),
            "invalid type: map, expected a tuple of size 2 at line 1 column 1");
}

}  // namespace
}  // namespace zelvan::studio
