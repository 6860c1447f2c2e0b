/*
 * Pins the JSON form of SourceKind from both sides: what is written, which spellings are read
 * back, and the exact message when a text is refused. Texts are parsed into a Held, and two
 * helpers turn the result into either a value or an error string, so most tests are tables of
 * pairs compared in a loop. The same rules show up in several tables: kinds without fields are
 * plain strings, and the others are objects with one key naming the kind. Written text has to be
 * readable again, so a change to a field name or its order shows up here as well as in saved data.
 */
#include "zelvan/media/source_kind_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvan::media {
namespace {

// SourceKind has no empty state, so the tests read it inside a holder that starts with one.
struct Held {
  SourceKind kind = SourceKind::TestPattern{};
};
// Gives json::read an overload for Held. The qualified call picks the SourceKind reader of the
// enclosing namespace, so the text is parsed as a bare SourceKind and Held adds no JSON level of
// its own.
void json_read(json::Reader& r, Held& out) { zelvan::media::json_read(r, out.kind); }

// A failed read is recorded without ending the test, so the remaining rows of a table still run.
// The error is touched only when the check fails, and the fallback value merely gives the caller
// something to compare.
SourceKind read_ok(std::string_view text) {
  auto read = json::read<Held>(text);
  EXPECT_TRUE(read) << text << "\n" << read.error().message();
  return read ? read->kind : SourceKind(SourceKind::TestPattern{});
}

// Text that is unexpectedly accepted yields "(read)", which matches none of the expected messages,
// so the comparison fails instead of asking a successful result for its error.
std::string read_error(std::string_view text) {
  auto read = json::read<Held>(text);
  return read ? std::string("(read)") : read.error().message();
}

// Every field differs from its default and the three colours share no number, so a field that is
// dropped on writing or swapped with another breaks the round trip. The subline adds text outside
// ASCII.
TitleSpec full_title() {
  TitleSpec spec;
  spec.headline = "Ana Souza";
  spec.subline = "Olá · مرحبا";
  spec.layout = TitleLayout::TopBanner;
  spec.text_rgb = {1, 2, 3};
  spec.bar_rgba = {4, 5, 6, 7};
  spec.accent_rgb = {8, 9, 10};
  spec.avatar = "/pictures/ana.png";
  return spec;
}

TEST(SourceKindJson, EveryKindRoundTrips) {
  // All sixteen kinds appear, with values that are easy to damage: quotes inside a path, a newline
  // in a template value, an absent optional, and 4294967295, the largest 32-bit unsigned number,
  // which a signed 32-bit read would not hold.
  const SourceKind kinds[] = {
      SourceKind::Camera{"Cam Link 4K", "USB Audio"},
      SourceKind::Camera{"/dev/video2", std::nullopt},
      SourceKind::Microphone{"Built-in"},
      SourceKind::File{"/media/clip \"one\".mp4", true},
      SourceKind::Stream{"srt://10.0.0.2:9000?mode=caller"},
      SourceKind::Image{"/pictures/logo.png"},
      SourceKind::Color{{20, 40, 90, 255}},
      SourceKind::TestPattern{},
      full_title(),
      TitleSpec{},
      SourceKind::DataTitle{"http://127.0.0.1:8088/api/current", TitleLayout::Centered},
      SourceKind::Template{"/titles/lower.zvtitle", {{"name", "Ana"}, {"role", "Host\n"}}},
      SourceKind::TemplateLive{"http://127.0.0.1:8089/api/title/current"},
      SourceKind::Screen{},
      SourceKind::SystemAudio{},
      SourceKind::Playlist{{"/a.mp4", "/b.png"}, 4294967295u, true},
      SourceKind::Presentation{"/talks/deck.odp"},
      SourceKind::Browser{"https://example.org/overlay", true},
  };
  for (const auto& kind : kinds) {
    const auto text = json::write_pretty(kind);
    // Ends the test here on failure, because the next line dereferences the text.
    ASSERT_TRUE(text) << text.error().message();
    EXPECT_EQ(read_ok(*text), kind) << *text;
  }
}

// An unset optional is written as null rather than left out, and an empty list as []. Fields come
// in a fixed order, so these comparisons are on whole strings.
TEST(SourceKindJson, WrittenForms) {
  const std::pair<SourceKind, std::string> cases[] = {
      {SourceKind::TestPattern{}, R"("TestPattern")"},
      {SourceKind::SystemAudio{}, R"("SystemAudio")"},
      {SourceKind::Camera{"Cam", std::nullopt}, R"({"Camera":{"device":"Cam","audio":null}})"},
      {SourceKind::Color{{0, 0, 0, 255}}, R"({"Color":{"rgba":[0,0,0,255]}})"},
      {SourceKind::Playlist{{}, 5, false}, R"({"Playlist":{"items":[],"image_secs":5,"looping":false}})"},
      {TitleSpec{},
       R"({"Title":{"headline":"Zelvan","subline":"","layout":"LowerThird","text_rgb":[255,255,255],)"
       R"("bar_rgba":[16,20,32,220],"accent_rgb":[47,124,246],"avatar":null}})"},
  };
  for (const auto& [kind, text] : cases) EXPECT_EQ(*json::write_compact(kind), text);
  // The pretty form indents by two spaces a level and ends without a newline.
  EXPECT_EQ(*json::write_pretty(SourceKind(SourceKind::File{"/a.mp4", false})),
            "{\n  \"File\": {\n    \"path\": \"/a.mp4\",\n    \"looping\": false\n  }\n}");
}

// Reading is looser than writing: a kind without fields may be an object holding null, fields may
// come in another order, and a missing optional counts as null. Unknown fields are skipped even
// when their value is nested, as "name" is in the Color row. The layout inside a title follows the
// same two spellings as a kind without fields.
TEST(SourceKindJson, AcceptedReadForms) {
  const std::pair<std::string, SourceKind> cases[] = {
      {R"("Screen")", SourceKind::Screen{}},
      {R"({"Screen": null})", SourceKind::Screen{}},
      {R"({"Camera": {"device": "Cam"}})", SourceKind::Camera{"Cam", std::nullopt}},
      {R"({"Camera": {"audio": null, "device": "Cam"}})", SourceKind::Camera{"Cam", std::nullopt}},
      {R"({"Color": {"rgba": [1, 2, 3, 4], "name": {"x": [1]}}})", SourceKind::Color{{1, 2, 3, 4}}},
      {R"({"Playlist": {"items": [], "image_secs": 0, "looping": false}})",
       SourceKind::Playlist{{}, 0, false}},
      {R"({"Template": {"path": "/t.zvtitle", "values": {"b": "2", "a": "1"}}})",
       SourceKind::Template{"/t.zvtitle", {{"a", "1"}, {"b", "2"}}}},
      {R"({"DataTitle": {"url": "http://x", "layout": {"TopBanner": null}}})",
       SourceKind::DataTitle{"http://x", TitleLayout::TopBanner}},
      {R"({"Title": {"headline": "H", "subline": "", "layout": "Centered", "text_rgb": [1, 2, 3],
                     "bar_rgba": [1, 2, 3, 4], "accent_rgb": [1, 2, 3]}})",
       TitleSpec{"H", "", TitleLayout::Centered, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3}, std::nullopt}},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(read_ok(text), kind) << text;
}

TEST(SourceKindJson, RefusedReadForms) {
  // The column is the number of characters consumed when the error was found. In the Screen row
  // that is 11, just before the brace of the unwanted map; a missing field is noticed only at the
  // closing brace, column 27 in the File row. An array that is too short reports its length at the
  // bracket, while one that is too long fails at the first extra number, column 88 in the last
  // Title row.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"Screen": {}})", "invalid type: map, expected unit at line 1 column 11"},
      {R"("Camera")", "invalid type: unit variant, expected struct variant at line 1 column 8"},
      {R"("Title")", "invalid type: unit variant, expected newtype variant at line 1 column 7"},
      {R"({"File": {"path": "/a.mp4"}})", "missing field `looping` at line 1 column 27"},
      {R"({"File": {"path": "/a", "path": "/b", "looping": true}})",
       "duplicate field `path` at line 1 column 30"},
      {R"({"Color": {"rgba": [1, 2, 3]}})",
       "invalid length 3, expected an array of length 4 at line 1 column 28"},
      {R"({"Color": {"rgba": [1, 2, 3, 256]}})",
       "invalid value: integer `256`, expected u8 at line 1 column 32"},
      {R"({"Stream": {"url": "a"}, "Browser": {"url": "b", "transparent": true}})",
       "expected value at line 1 column 23"},
      {R"({"Playlist": {"items": [], "image_secs": -1, "looping": false}})",
       "invalid value: integer `-1`, expected u32 at line 1 column 43"},
      {R"({"Template": {"path": "/t", "values": {"a": 1}}})",
       "invalid type: integer `1`, expected a string at line 1 column 45"},
      {R"({"Webcam": {"device": "x"}})",
       "unknown variant `Webcam`, expected one of `Camera`, `Microphone`, `File`, `Stream`, `Image`, "
       "`Color`, "
       "`TestPattern`, `Title`, `DataTitle`, `Template`, `TemplateLive`, `Screen`, `SystemAudio`, "
       "`Playlist`, "
       "`Presentation`, `Browser` at line 1 column 9"},
      {R"({"Title": {"subline": ""}})", "missing field `headline` at line 1 column 25"},
      {R"({"Title": {"headline": "H", "subline": "", "layout": "Lower", "text_rgb": [1, 2, 3],
                     "bar_rgba": [1, 2, 3, 4], "accent_rgb": [1, 2, 3]}})",
       "unknown variant `Lower`, expected one of `LowerThird`, `Centered`, `TopBanner` at line 1 column 60"},
      {R"({"Title": {"headline": "H", "subline": "", "layout": "Centered", "text_rgb": [1, 2, 3, 4]}})",
       "trailing characters at line 1 column 88"},
      {"7", "expected value at line 1 column 1"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(read_error(text), error) << text;
}

TEST(SourceKindJson, PathsThatAreNotUtf8CannotBeWritten) {
  // The bytes 0xff and 0xfe never occur in UTF-8, yet a POSIX path can hold them.
  const std::filesystem::path bad("/media/\xff\xfe.mp4");
  TitleSpec with_avatar;
  with_avatar.avatar = bad;
  // Covers a path as a plain field, as a later list item after a good one, as an optional and
  // beside a map: one bad path makes the whole write fail.
  const SourceKind kinds[] = {SourceKind::File{bad, false}, SourceKind::Playlist{{"/ok.mp4", bad}, 5, false},
                              with_avatar, SourceKind::Template{bad, {}}};
  for (const auto& kind : kinds) {
    const auto text = json::write_pretty(kind);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message(), "path contains invalid UTF-8 characters");
  }
}

}  // namespace
}  // namespace zelvan::media
