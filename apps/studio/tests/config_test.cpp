/*
 * Pins down the JSON form of the studio's settings: which spellings are read, which values are
 * filled in, what gets written, and the exact text of each refusal. Records may come as objects
 * with keys or as arrays in declaration order, and both have to give the same value. Most tests go
 * through read_ok and read_error, or through a round trip that writes a value and reads it back.
 * Error texts are compared whole, including line and column, so a change in the order of checks
 * can fail a test although the same input is still refused.
 */
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/config_json.hpp"

#include <gtest/gtest.h>

#include "json_support.hpp"

namespace zelvan::studio {
namespace {

using testing::read_error;
using testing::read_ok;
using media::SourceKind;

// The five required keys of an input, and the record they read as.
constexpr std::string_view minimal_input_text =
    R"({"name": "Cam", "kind": {"Camera": {"device": "/dev/video0"}}, "volume": 1,
        "muted": false, "audio_follows_video": true})";

// Sets only the name and the kind. Volume 1, not muted and following video are the struct's own
// defaults, so comparing it with the parsed text also checks that reader and struct agree on what
// a missing key means.
InputConfig minimal_input() {
  InputConfig config;
  config.name = "Cam";
  config.kind = SourceKind::Camera{"/dev/video0", std::nullopt};
  return config;
}

TEST(InputConfigJson, MinimalRecordTakesTheDefaults) {
  const auto read = read_ok<InputConfig>(minimal_input_text);
  EXPECT_EQ(read, minimal_input());
  EXPECT_EQ(read.overlay_position, OverlayPosition::Full);
  EXPECT_EQ(read.effects, Effects{});
  EXPECT_EQ(read.audio_fx, AudioFx{});
  EXPECT_EQ(read.buses, 1);
  EXPECT_TRUE(read.layers.empty());
  EXPECT_EQ(read.submix, std::nullopt);
  EXPECT_EQ(read.triggers, Triggers{});
  EXPECT_FALSE(read.dazeraredid);
  // The array form takes the same five required values by position; the elements after them may be
  // left out and get their defaults, like missing keys.
  EXPECT_EQ(read_ok<InputConfig>(R"(["Cam", {"Camera": {"device": "/dev/video0"}}, 1.0, false, true])"),
            minimal_input());
}

TEST(InputConfigJson, DefaultAudioFx) {
  const AudioFx fx = read_ok<InputConfig>(minimal_input_text).audio_fx;
  EXPECT_EQ(fx.gate_db, -50.0f);
  EXPECT_EQ(fx.comp_threshold_db, -18.0f);
  EXPECT_EQ(fx.comp_ratio, 4.0f);
  EXPECT_EQ(fx.comp_makeup_db, 4.0f);
  // Lists all twelve fields by position, so the order of the members is checked along with their
  // values. Reordering them would also change the meaning of settings written as arrays.
  EXPECT_EQ(fx, (AudioFx{0, false, 0, 0, 0, false, -50, false, -18, 4, 4, 0}));
}

TEST(InputConfigJson, AcceptedForms) {
  const auto with = [](std::string_view extra) {
    std::string text(minimal_input_text);
    // Both insertions go just before the closing brace: the first adds the comma, and the second
    // lands behind it because the text has grown by then.
    text.insert(text.size() - 1, ", ");
    text.insert(text.size() - 1, extra);
    return read_ok<InputConfig>(text);
  };
  // A choice without data may be given as its bare name or as an object whose one key is the name
  // and whose value is null.
  EXPECT_EQ(with(R"("overlay_position": {"TopLeft": null})").overlay_position, OverlayPosition::TopLeft);
  EXPECT_EQ(with(R"("overlay_position": "BottomRight")").overlay_position, OverlayPosition::BottomRight);
  // The ends of the range of an unsigned byte are both accepted; RefusedForms shows 256 turned
  // down.
  EXPECT_EQ(with(R"("buses": 0)").buses, 0);
  EXPECT_EQ(with(R"("buses": 255)").buses, 255);
  EXPECT_EQ(with(R"("submix": null)").submix, std::nullopt);
  EXPECT_EQ(with(R"("submix": {"sources": ["A", "B"], "active": 7})").submix, (SubMix{{"A", "B"}, 7}));
  // Unknown keys are skipped with whatever is nested in them, so settings with keys this reader
  // doesn't know still load.
  EXPECT_EQ(with(R"("future": [{"a": [1, {"b": null}]}, {}])"), minimal_input());
  // Layers mix the object and the array form in one list. The rectangle's numbers aren't checked
  // for range, so −1 and 5 pass, and an empty source name is allowed too.
  EXPECT_EQ(
      with(R"("layers": [{"source": "", "rect": [0.65, 0.05, 0.3, 0.3]}, ["Cam 2", [-1, 2, 0, 5]]])").layers,
      (std::vector<LayerConfig>{{"", {0.65f, 0.05f, 0.3f, 0.3f}}, {"Cam 2", {-1.0f, 2.0f, 0.0f, 5.0f}}}));

  // Keys in any order read the same.
  EXPECT_EQ(read_ok<InputConfig>(R"({"audio_follows_video": true, "muted": false, "volume": 1,
                                     "kind": {"Camera": {"device": "/dev/video0"}}, "name": "Cam"})"),
            minimal_input());
}

TEST(InputConfigJson, RefusedForms) {
  // The position tells where the reader noticed the fault. A missing key shows only at the closing
  // brace: column 62 in the first case. A repeated one is refused at the end of its second name,
  // column 20 in the third. When several keys are missing, the first in declaration order is
  // named, and a fault inside a nested record comes before those of the record around it. As an
  // array, an input takes 5 to 13 elements: 4 are too few, and a 14th counts as trailing
  // characters.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"name": "Cam", "kind": "Screen", "volume": 1, "muted": false})",
       "missing field `audio_follows_video` at line 1 column 62"},
      {R"({"volume": 1, "muted": false, "audio_follows_video": true})",
       "missing field `name` at line 1 column 58"},
      {R"({"name": "A", "name": "B"})", "duplicate field `name` at line 1 column 20"},
      {R"(["Cam", "Screen", 1.0, false])",
       "invalid length 4, expected struct InputConfig with 13 elements at line 1 column 29"},
      {R"(["Cam", "Screen", 1.0, false, true, "Full", {}, [0, false, 0, 0, 0, false, -50, false, -18, 4, 4, 0], 1, [],
        null, {}, false, 0])",
       "trailing characters at line 2 column 26"},
      {R"({"name": "Cam", "kind": "Screen", "volume": 1, "muted": false, "audio_follows_video": true,
          "buses": 256})",
       "invalid value: integer `256`, expected u8 at line 2 column 22"},
      {R"({"name": "Cam", "kind": "Screen", "volume": 1, "muted": false, "audio_follows_video": true,
          "overlay_position": "topLeft"})",
       "unknown variant `topLeft`, expected one of `Full`, `TopLeft`, `TopRight`, `BottomLeft`, "
       "`BottomRight` "
       "at line 2 column 39"},
      {R"({"name": "Cam", "kind": "Screen", "volume": null, "muted": false, "audio_follows_video": true})",
       "invalid type: null, expected f32 at line 1 column 48"},
      {R"({"name": "Cam", "kind": "Screen", "volume": 1, "muted": false, "audio_follows_video": true,
          "audio_fx": {}})",
       "missing field `gain_db` at line 2 column 24"},
      {R"({"name": "Cam", "kind": "Screen", "volume": 1, "muted": false, "audio_follows_video": true,
          "submix": {"sources": [], "active": -1}})",
       "invalid value: integer `-1`, expected u64 at line 2 column 48"},
      {R"({"name": "Cam", "kind": "Screen", "volume": 1, "muted": false, "audio_follows_video": true,
          "layers": [{"source": "A", "rect": [0, 0, 1]}])",
       "invalid length 3, expected an array of length 4 at line 2 column 54"},
      {R"({"name": "Cam", "kind": {"File": {"path": "/a.mp4"}}, "volume": 1})",
       "missing field `looping` at line 1 column 51"},
      {"[]", "invalid length 0, expected struct InputConfig with 13 elements at line 1 column 2"},
      {"true", "invalid type: boolean `true`, expected struct InputConfig at line 1 column 4"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(read_error<InputConfig>(text), error) << text;
}

TEST(InputConfigJson, WrittenFormAndRoundTrip) {
  // Gives fields of different types values other than their defaults, so that one lost in writing
  // or reading shows up as a difference and isn't hidden by the default filling in for it.
  InputConfig full = minimal_input();
  full.kind = SourceKind::File{"/media/clip one.mp4", true};
  full.volume = 0.8f;
  full.muted = true;
  full.audio_follows_video = false;
  full.overlay_position = OverlayPosition::BottomLeft;
  full.effects.blur = 3.0f;
  full.effects.lut = "/luts/a.cube";
  full.audio_fx.compressor = true;
  full.audio_fx.delay_ms = 120.5f;
  full.buses = 0b1000'0101;
  full.layers = {{"Logo", {0.8f, 0.05f, 0.15f, 0.1f}}};
  full.submix = SubMix{{"Cam", "Slides"}, 1};
  full.triggers.on_end = {Action::Cut{}, Action::Restart{2}};
  full.dazeraredid = true;
  // The minimal record makes the same trip below, to cover empty lists and an absent sub-mix.
  testing::expect_round_trip(full);
  testing::expect_round_trip(minimal_input());

  // Every key, in declaration order; an absent sub-mix as null and empty lists as [].
  const auto text = json::write_pretty(read_ok<InputConfig>(R"({"name": "Cam", "kind": "Screen", "volume": 1,
                                                                "muted": false, "audio_follows_video": true})"));
  ASSERT_TRUE(text);
  // Volume was read as 1 and is written as 1.0: a float keeps its decimal point even when it is
  // whole. Only the beginning and the end of the text are compared; the values inside the effects
  // and audio_fx objects are left to other checks.
  const std::string head =
      "{\n  \"name\": \"Cam\",\n  \"kind\": \"Screen\",\n  \"volume\": 1.0,\n  \"muted\": false,\n"
      "  \"audio_follows_video\": true,\n  \"overlay_position\": \"Full\",\n  \"effects\": {\n";
  EXPECT_EQ(text->substr(0, head.size()), head);
  const std::string tail =
      "  \"buses\": 1,\n  \"layers\": [],\n  \"submix\": null,\n  \"triggers\": {\n"
      "    \"on_live\": [],\n    \"on_off\": [],\n    \"on_end\": []\n  },\n"
      "  \"dazeraredid\": false\n}";
  // Stops the test before the subtraction below: with a text shorter than the tail, the unsigned
  // difference would wrap to a huge position and substr would throw.
  ASSERT_GE(text->size(), tail.size());
  EXPECT_EQ(text->substr(text->size() - tail.size()), tail);
}

// The record sits two lists deep, so its brace is indented by four spaces and its keys by six; a
// writer that began each record at depth zero would fail here.
TEST(InputConfigJson, ListInsideADocumentIsIndentedByItsDepth) {
  const auto text = json::write_pretty(std::vector<std::vector<InputConfig>>{{minimal_input()}});
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\n    {\n      \"name\": \"Cam\",\n"), std::string::npos) << *text;
}

TEST(InputConfigJson, PathsThatAreNotUtf8CannotBeWritten) {
  InputConfig config = minimal_input();
  // The byte 0xff can't occur in UTF-8. JSON text has no way to carry such a path unchanged, so
  // writing has to report an error instead of saving a path that would name another file.
  config.kind = SourceKind::Image{std::filesystem::path("/pictures/\xff.png")};
  const auto text = json::write_pretty(config);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message(), "path contains invalid UTF-8 characters");
}

// An input may leave out audio_fx as a whole and get the defaults, but once the object is there,
// nothing in it is filled in.
TEST(AudioFxJson, EveryKeyIsRequiredInsideTheObject) {
  const AudioFx fx{1.5f, true, -3, 2, 6, true, -40, true, -20, 2.5f, 3, 40};
  testing::expect_round_trip(fx);
  EXPECT_EQ(read_error<AudioFx>(R"({"gain_db": 0, "eq": false, "low_db": 0, "mid_db": 0, "high_db": 0,
      "gate": false, "gate_db": -50, "compressor": false, "comp_threshold_db": -18, "comp_ratio": 4,
      "comp_makeup_db": 4})"),
            "missing field `delay_ms` at line 3 column 26");
  // The array form is just as strict: 11 of 12 values are refused, whereas an input accepts a
  // shortened array.
  EXPECT_EQ(read_error<AudioFx>("[0, false, 0, 0, 0, false, -50, false, -18, 4, 4]"),
            "invalid length 11, expected struct AudioFx with 12 elements at line 1 column 49");
}

TEST(VideoSettingsJson, ReadsSaneFormats) {
  EXPECT_EQ(read_ok<VideoSettings>(R"({"width": 1920, "height": 1080, "fps": 50})"),
            (VideoSettings{1920, 1080, 50}));
  // The limits themselves are valid: 16 × 16 at 1 frame per second is the smallest format, and
  // 7680 × 4320 at 240 the largest. Width and height are judged separately, which lets the upright
  // 1080 × 1920 through.
  EXPECT_EQ(read_ok<VideoSettings>("[16, 16, 1]"), (VideoSettings{16, 16, 1}));
  EXPECT_EQ(read_ok<VideoSettings>("[7680, 4320, 240]"), (VideoSettings{7680, 4320, 240}));
  EXPECT_EQ(read_ok<VideoSettings>("[1080, 1920, 30]"), (VideoSettings{1080, 1920, 30}));
  testing::expect_round_trip(VideoSettings{3840, 2160, 60});
  EXPECT_EQ(*json::write_compact(VideoSettings{1280, 720, 25}), R"({"width":1280,"height":720,"fps":25})");
}

// A format from a file that would divide by zero or allocate frames of gigabytes is refused.
TEST(VideoSettingsJson, RefusesFormatsOutsideTheSaneRanges) {
  // Two checks follow each other. A number that doesn't fit 32 bits is refused on the spot, so
  // 4294967296 fails at column 20, its last digit. One that fits, like 4294967295, is compared
  // with the permitted range only after the whole record is read, so the position is that of the
  // closing bracket or brace. If width and height are both out of range, the width is reported.
  const std::pair<std::string, std::string> cases[] = {
      {"[1920, 1080, 0]",
       "invalid value: integer `0`, expected a frame rate from 1 to 240 at line 1 column 15"},
      {"[1920, 1080, 241]",
       "invalid value: integer `241`, expected a frame rate from 1 to 240 at line 1 column 17"},
      {"[0, 1080, 30]", "invalid value: integer `0`, expected a width from 16 to 7680 at line 1 column 13"},
      {"[7681, 1080, 30]",
       "invalid value: integer `7681`, expected a width from 16 to 7680 at line 1 column 16"},
      {"[1920, 15, 30]",
       "invalid value: integer `15`, expected a height from 16 to 4320 at line 1 column 14"},
      {R"({"width": 4294967295, "height": 4294967295, "fps": 30})",
       "invalid value: integer `4294967295`, expected a width from 16 to 7680 at line 1 column 54"},
      {R"({"width": 4294967296, "height": 1080, "fps": 30})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 20"},
      {R"({"width": 1920, "height": 1080})", "missing field `fps` at line 1 column 31"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(read_error<VideoSettings>(text), error) << text;
}

TEST(StingerSlotsJson, AnyLengthWithEmptySlots) {
  // A null is an empty slot that keeps its place, so the stinger here stays at index 1. The number
  // of slots is whatever the list holds, be it three or ten.
  const auto three = read_ok<StingerSlots>(R"([null, {"path": "/s/wipe.webm", "cut_point": 0.5}, null])");
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[1], (StingerConfig{"/s/wipe.webm", 0.5f}));
  EXPECT_EQ(read_ok<StingerSlots>("[null, null, null, null, null, null, null, null, null, null]").size(),
            10u);
  // The empty slot at the end has to survive as well; dropping it would change the number of slots
  // on each save.
  testing::expect_round_trip(StingerSlots{StingerConfig{"/s/a.mov", 1.25f}, std::nullopt});
  // A stinger needs its cut point in both forms; there is no default to fall back on.
  EXPECT_EQ(read_error<StingerSlots>(R"([{"path": "/s/a.mov"}])"),
            "missing field `cut_point` at line 1 column 21");
  EXPECT_EQ(read_error<StingerSlots>(R"([["/s/a.mov"]])"),
            "invalid length 1, expected struct StingerConfig with 2 elements at line 1 column 13");
}

TEST(TransitionKindJson, NamesAndRefusal) {
  // The names are what saved settings contain, so renaming a kind in the code must not change its
  // text here.
  const std::pair<TransitionKind, std::string> names[] = {
      {TransitionKind::Cut, "Cut"},   {TransitionKind::Fade, "Fade"},
      {TransitionKind::Wipe, "Wipe"}, {TransitionKind::Slide, "Slide"},
      {TransitionKind::Zoom, "Zoom"}, {TransitionKind::BarnDoor, "BarnDoor"},
  };
  for (const auto& [kind, name] : names) {
    EXPECT_EQ(*json::write_compact(kind), "\"" + name + "\"");
    // Reads the object form, while the line above writes the bare name: both spellings are
    // accepted, but just one is produced.
    EXPECT_EQ(read_ok<TransitionKind>("{\"" + name + "\": null}"), kind);
  }
  EXPECT_EQ(read_error<TransitionKind>(R"("Dissolve")"),
            "unknown variant `Dissolve`, expected one of `Cut`, `Fade`, `Wipe`, `Slide`, `Zoom`, `BarnDoor` "
            "at line 1 column 10");
  // In the object form the value has to be null, as a transition kind carries no data of its own;
  // a number there is refused, not ignored.
  EXPECT_EQ(read_error<TransitionKind>(R"({"Fade": 1})"),
            "invalid type: integer `1`, expected unit at line 1 column 10");
}

}  // namespace
}  // namespace zelvan::studio
