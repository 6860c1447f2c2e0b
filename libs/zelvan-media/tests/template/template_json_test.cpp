/*
 * Pins down the JSON form of title templates and clock states: what is read, what is written, and
 * the exact error texts with their columns. Helpers assemble a layer or a template from fixed
 * pieces, so a test varies one part while the rest stays valid; because error columns count
 * through those pieces, changing a helper's text shifts the expected numbers. Reading is tested
 * from the whole template down to single layer kinds, then writing, saving and loading in a
 * temporary folder, equality, the text form of clock states, and the limit of 1000 layers, which
 * applies to reading and saving alike.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "support.hpp"
#include "zelvan/media/presets.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/testing/temp_env.hpp"

using namespace zelvan;
using namespace zelvan::media;
using template_test::plain_layer;

namespace {

const std::string box = R"("bounds":{"x":1,"y":2,"w":3,"h":4})";
const std::string rect_kind = R"({"Rect":{"color":[1,2,3,4],"radius":0}})";

// The text before the kind has a fixed length: 12 characters up to the bounds, 34 for the bounds
// and 8 for the key, so the kind's value starts at column 55. The rest argument goes in after the
// kind and must bring its own leading comma.
std::string layer_with(const std::string& kind, const std::string& rest = "") {
  return R"({"name":"L",)" + box + R"(,"kind":)" + kind + rest + "}";
}

std::string template_with(const std::string& layers) {
  return R"({"format":"zelvan-title-1","name":"T","layers":[)" + layers + "]}";
}

// Success yields "(read)", which equals no expected message, so a text accepted by mistake fails
// the comparison and error() is not called on a good result.
std::string error_of(const Result<Layer>& r) { return r ? "(read)" : r.error().message(); }
std::string error_of(const Result<Template>& r) { return r ? "(read)" : r.error().message(); }

struct ErrorCase {
  std::string text;
  std::string message;
};

void expect_layer_errors(const std::vector<ErrorCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error_of(layer_from_text(c.text)), c.message);
  }
}

}  // namespace

// ---- reading templates

TEST(TemplateRead, ErrorsAndTheFormatTag) {
  // The structure is read before the tag is judged: with the wrong tag and no layers, the answer
  // is the missing field. The tag must match exactly, including case and trailing space. For the
  // depth limit, the text before the brackets takes 8 columns and opens one level; 126 brackets
  // reach level 127 at column 134, and the next one, at column 135, is refused. The limit counts
  // even under an unknown key.
  const std::vector<ErrorCase> cases = {
      {R"({"format":"zelvan-title-1","name":"x"})", "missing field `layers` at line 1 column 38"},
      {R"({"format":"zelvan-title-2","name":"x","layers":[]})", "not a Zelvan title"},
      {R"({"format":"Zelvan-Title-1","name":"x","layers":[]})", "not a Zelvan title"},
      {R"({"format":"zelvan-title-1 ","name":"x","layers":[]})", "not a Zelvan title"},
      {R"({"format":"zelvan-title-2","name":"x"})", "missing field `layers` at line 1 column 38"},
      {"this is no title", "expected ident at line 1 column 2"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"\xEF\xBB\xBF" + template_with(""), "expected value at line 1 column 1"},
      {template_with("") + " x", "trailing characters at line 1 column 52"},
      {R"({"format":"zelvan-title-1","name":"x","layers":{}})",
       "invalid type: map, expected a sequence at line 1 column 47"},
      {R"({"format":"zelvan-title-1","name":"x","name":"y","layers":[]})",
       "duplicate field `name` at line 1 column 44"},
      {R"(["zelvan-title-1","x"])",
       "invalid length 2, expected struct Template with 3 elements at line 1 column 22"},
      {"5", "invalid type: integer `5`, expected struct Template at line 1 column 1"},
      {R"({"deep":)" + std::string(100000, '['),
       "nesting too deep: more than 127 levels of arrays and objects at line 1 column 135"},
  };
  for (const auto& c : cases) {
    // Cuts the trace, as one case holds 100000 brackets.
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(error_of(Template::from_json(c.text)), c.message);
  }
}

TEST(TemplateRead, AcceptsTemplatesAsArraysUnknownKeysAndWhiteSpace) {
  // An array gives the members by position: format, name, layers. Unknown keys are skipped with
  // all they contain, and white space may stand on both sides.
  const auto t = Template::from_json(" \t\r\n[\"zelvan-title-1\", \"Name\", [" +
                                     layer_with(rect_kind, R"(,"future":{"a":[1,{"b":null}]})") + "]] \n");
  ASSERT_TRUE(t) << t.error().message();
  EXPECT_EQ(t->name, "Name");
  ASSERT_EQ(t->layers.size(), 1u);
  EXPECT_EQ(t->layers[0].bounds, (Box2{1, 2, 3, 4}));

  const auto empty = Template::from_json(template_with(""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->layers.empty());
}

// ---- reading layers

TEST(LayerRead, MissingKeysTakeDefaults) {
  const auto plain = layer_from_text(layer_with(rect_kind));
  ASSERT_TRUE(plain) << plain.error().message();
  EXPECT_TRUE(plain->visible);
  EXPECT_EQ(plain->anim_in, (Anim{AnimKind::None, 0.5f, 0}));
  EXPECT_EQ(plain->anim_out, (Anim{AnimKind::None, 0.5f, 0}));

  // A variant without content may be written as a bare string or as an object whose value is null.
  for (const std::string kind : {R"("Fade")", R"({"Fade":null})"}) {
    const auto l = layer_from_text(layer_with(rect_kind, R"(,"anim_in":{"kind":)" + kind + "}"));
    ASSERT_TRUE(l) << l.error().message();
    EXPECT_EQ(l->anim_in, (Anim{AnimKind::Fade, 0.5f, 0}));
  }

  // By position a layer is name, bounds, kind, visible, anim_in, anim_out. Optional members may be
  // missing at the end, so the absent anim_out takes its default.
  const auto arrays = layer_from_text(R"(["L",[10,20,300,40],)" + rect_kind + R"(,false,["Scale",1,2]])");
  ASSERT_TRUE(arrays) << arrays.error().message();
  EXPECT_EQ(arrays->bounds, (Box2{10, 20, 300, 40}));
  EXPECT_FALSE(arrays->visible);
  EXPECT_EQ(arrays->anim_in, (Anim{AnimKind::Scale, 1, 2}));
  EXPECT_EQ(arrays->anim_out, Anim{});
}

TEST(LayerRead, Errors) {
  // The visible key may be left out but not be null. Its column: the layer text up to the kind is
  // 54, the rectangle kind 39 and the added key with its null 15, together 108. A short array is
  // reported at its closing bracket, a long one at the first extra element: in [10,20,300,40,50]
  // that is the 5 of 50, at column 36. Colour parts must be whole numbers that fit in a u8, so 256
  // and 4.5 both fail.
  expect_layer_errors({
      {layer_with(rect_kind, R"(,"visible":null)"),
       "invalid type: null, expected a boolean at line 1 column 108"},
      {layer_with(rect_kind, R"(,"anim_in":{"kind":"fade"})"),
       "unknown variant `fade`, expected one of `None`, `Fade`, `SlideLeft`, `SlideRight`, `SlideTop`, "
       "`SlideBottom`, `WipeLeft`, `WipeRight`, `WipeTop`, `WipeBottom`, `Scale` at line 1 column 118"},
      {R"({"name":"L","bounds":[10,20,300],"kind":)" + rect_kind + "}",
       "invalid length 3, expected struct Box2 with 4 elements at line 1 column 32"},
      {R"({"name":"L","bounds":[10,20,300,40,50],"kind":)" + rect_kind + "}",
       "trailing characters at line 1 column 36"},
      {R"({"name":"L","name":"M"})", "duplicate field `name` at line 1 column 18"},
      {R"({"name":"L","bounds":{"x":1,"y":2,"w":3,"h":4,"w":5}})", "duplicate field `w` at line 1 column 49"},
      {R"({"name":"L"})", "missing field `bounds` at line 1 column 12"},
      {layer_with(R"({"Rect":{"color":[1,2,3],"radius":0}})"),
       "invalid length 3, expected an array of length 4 at line 1 column 78"},
      {layer_with(R"({"Rect":{"color":[1,2,3,256],"radius":0}})"),
       "invalid value: integer `256`, expected u8 at line 1 column 81"},
      {layer_with(R"({"Rect":{"color":[1,2,3,4.5],"radius":0}})"),
       "invalid type: floating point `4.5`, expected u8 at line 1 column 81"},
      {layer_with(R"({"Rect":{"color":[1,2,3,4],"radius":"8"}})"),
       "invalid type: string \"8\", expected f32 at line 1 column 93"},
  });
}

TEST(LayerKindRead, Errors) {
  // Holds the text members that come before shadow and style, so a case can add those two as it
  // likes.
  const std::string text7 = R"("field":"","text":"t","size":1,"bold":true,"color":[1,2,3,4],"align":"Start")";
  // A kind is an object with exactly one key, the variant's exact name; a bare string, an empty
  // object and a second key are all refused. Missing members are reported in declaration order:
  // the text without size and color names size. An array may stop early only where the rest is
  // optional, so six of eight text members are too few, because shadow is required.
  expect_layer_errors({
      {layer_with(R"("Text")"), "invalid type: unit variant, expected struct variant at line 1 column 60"},
      {layer_with(R"("text")"),
       "unknown variant `text`, expected one of `Text`, `Rect`, `Image`, `Ticker`, `Clock` at line 1 column "
       "60"},
      {layer_with(R"({"text":{}})"),
       "unknown variant `text`, expected one of `Text`, `Rect`, `Image`, `Ticker`, `Clock` at line 1 column "
       "61"},
      {layer_with(R"({"Rect":{"color":[1,2,3,4],"radius":0},"Text":{}})"),
       "expected value at line 1 column 92"},
      {layer_with("{}"), "expected value at line 1 column 56"},
      {layer_with("null"), "expected value at line 1 column 55"},
      {layer_with("5"), "expected value at line 1 column 55"},
      {layer_with(R"({"Text":null})"),
       "invalid type: null, expected struct variant LayerKind::Text at line 1 column 66"},
      {layer_with(R"({"Clock":7})"),
       "invalid type: integer `7`, expected struct variant LayerKind::Clock at line 1 column 64"},
      {layer_with(R"({"Text":{"field":"","text":"t","bold":true,"align":"Start","shadow":false}})"),
       "missing field `size` at line 1 column 128"},
      {layer_with(R"({"Text":["","t",1,true,[1,2,3,4],"Start"]})"),
       "invalid length 6, expected struct variant LayerKind::Text with 8 elements at line 1 column 95"},
      {layer_with(R"({"Rect":[[1,2,3,4]]})"),
       "invalid length 1, expected struct variant LayerKind::Rect with 6 elements at line 1 column 73"},
      {layer_with(R"({"Text":{)" + text7 + R"(,"shadow":false,"style":5}})"),
       "invalid type: integer `5`, expected struct TextStyle at line 1 column 164"},
      {layer_with(R"({"Text":{)" + text7 + R"(,"shadow":false,"style":{"wrap":true,"wrap":false}}})"),
       "duplicate field `wrap` at line 1 column 182"},
      {layer_with(R"({"Text":{)" + text7 + R"(,"shadow":false,"shadow":true}})"),
       "duplicate field `shadow` at line 1 column 163"},
      {layer_with(
           R"({"Clock":{"field":"c","size":1,"bold":true,"color":[1,2,3,4],"align":"Start","shadow":false,"mode":"Countdown"}})"),
       "unknown variant `Countdown`, expected one of `TimeOfDay`, `CountDown`, `CountUp`, `CountdownTo` at "
       "line 1 column 164"},
      {layer_with(R"({"Rect":{"color":[1,2,3,4],"radius":0,"gradient":{"color":[1,2,3,4]}}})"),
       "missing field `angle` at line 1 column 122"},
  });
}

template <class K>
K read_kind(const std::string& kind) {
  const auto l = layer_from_text(layer_with(kind));
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed read is recorded
  // here and K{} handed back for the caller to go on with.
  EXPECT_TRUE(l) << l.error().message();
  return l ? std::get<K>(l->kind) : K{};
}

TEST(LayerKindRead, MissingOptionalKeysTakeTheirDefaults) {
  const auto text = read_kind<kind::Text>(
      R"({"Text":{"field":"f","text":"t","size":48,"bold":true,"color":[1,2,3,4],"align":"End","shadow":true}})");
  EXPECT_EQ(text.size, 48);
  EXPECT_EQ(text.align, Align::End);
  EXPECT_EQ(text.style, TextStyle{});
  EXPECT_EQ(text.style.line_height, 1.25f);
  EXPECT_EQ(text.style.valign, Align::Center);
  EXPECT_EQ(text.style.shadow_offset, (std::array<float, 2>{3, 3}));

  // A partial style changes only the keys it names; the line height, for one, stays at 1.25. The
  // unknown keys future and later are skipped at both levels.
  const auto styled = read_kind<kind::Text>(
      R"({"Text":{"field":"f","text":"t","size":1,"bold":true,"color":[1,2,3,4],"align":"End","shadow":true,)"
      R"("style":{"italic":true,"future":{"x":[1,2,{"y":null}]},"shadow_offset":[-1,2.5]},"later":[{}]}})");
  TextStyle expected;
  expected.italic = true;
  expected.shadow_offset = {-1, 2.5f};
  EXPECT_EQ(styled.style, expected);

  const auto rect = read_kind<kind::Rect>(R"({"Rect":{"color":[255,0,0,255],"radius":8}})");
  EXPECT_EQ(rect, (kind::Rect{{255, 0, 0, 255}, 8, std::nullopt, 0, opaque_black, false}));
  // A gradient of null means the same as no gradient key.
  EXPECT_EQ(read_kind<kind::Rect>(R"({"Rect":{"color":[255,0,0,255],"radius":8,"gradient":null}})"), rect);

  const auto image = read_kind<kind::Image>(R"({"Image":{"path":"/pictures/logo.png"}})");
  EXPECT_EQ(image, (kind::Image{"/pictures/logo.png", 1, ""}));
  // One element is enough here because the two members after the path have defaults.
  EXPECT_EQ(read_kind<kind::Image>(R"({"Image":["/pictures/logo.png"]})"), image);

  const auto ticker = read_kind<kind::Ticker>(
      R"({"Ticker":{"field":"k","text":"a|b","size":40,"bold":false,"color":[1,2,3,4],"shadow":false}})");
  EXPECT_EQ(ticker.speed, 150);
  EXPECT_EQ(ticker.separator, "   \xE2\x80\xA2   ");
  EXPECT_EQ(ticker.direction, TickerDirection::Left);
  EXPECT_EQ(ticker.style, TextStyle{});

  const auto clock = read_kind<kind::Clock>(
      R"({"Clock":{"field":"c","size":40,"bold":false,"color":[1,2,3,4],"align":"Center","shadow":false}})");
  EXPECT_EQ(clock.mode, ClockMode::CountDown);
  EXPECT_EQ(clock.format, "MM:SS");
  EXPECT_EQ(clock.duration, 300);
  EXPECT_EQ(clock.target, "");
}

// ---- writing

TEST(LayerWrite, CompactTextIsFixedAndReadsBack) {
  // Members at their default are written too, an absent gradient as null, and whole floats keep a
  // decimal part: 8 becomes 8.0.
  EXPECT_EQ(
      kind_to_text(LayerKind{kind::Rect{{255, 0, 0, 255}, 8, std::nullopt, 0, opaque_black, false}}).value(),
      R"({"Rect":{"color":[255,0,0,255],"radius":8.0,"gradient":null,"border":0.0,)"
      R"("border_color":[0,0,0,255],"ellipse":false}})");

  // The numbers probe the float form: 0.1f is written as 0.1 and not with the digits of its double
  // value, the very small and very large ones use an exponent, and -0.0 keeps its sign. In the
  // text, quote, backslash and tab are escaped while é stays as it is.
  kind::Text t;
  t.field = "f";
  t.text = "quote \" backslash \\ tab \t é";
  t.size = 48;
  t.color = {1, 2, 3, 4};
  t.style.line_height = 0.1f;
  t.style.shadow_offset = {-0.0f, 1e20f};
  const Layer layer{"L", {1920, -0.5f, 1e-7f, 3}, t, false, {AnimKind::SlideBottom, 0.25f, 1}, {}};
  const auto text = layer_to_text(layer);
  ASSERT_TRUE(text);
  EXPECT_EQ(
      *text,
      R"({"name":"L","bounds":{"x":1920.0,"y":-0.5,"w":1e-7,"h":3.0},"kind":{"Text":{"field":"f",)"
      R"("text":"quote \" backslash \\ tab \t é","size":48.0,"bold":false,"color":[1,2,3,4],"align":"Start",)"
      R"("shadow":false,"style":{"font":"","italic":false,"uppercase":false,"letter_spacing":0.0,)"
      R"("line_height":0.1,"wrap":false,"valign":"Center","outline":0.0,"outline_color":[0,0,0,255],)"
      R"("shadow_offset":[-0.0,1e20],"shadow_blur":0.0,"shadow_color":[0,0,0,255]}}},"visible":false,)"
      R"("anim_in":{"kind":"SlideBottom","duration":0.25,"delay":1.0},)"
      R"("anim_out":{"kind":"None","duration":0.5,"delay":0.0}})");
  const auto back = layer_from_text(*text);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_TRUE(*back == layer);
  // Comparing the values does not tell -0.0 from 0.0, so comparing the text again also proves that
  // the sign survived.
  EXPECT_EQ(layer_to_text(*back).value(), *text);
}

TEST(LayerWrite, RefusesPathsThatAreNotUtf8AndNumbersThatAreNotFinite) {
  // The bytes FF and FE occur in no UTF-8 text, and the path is refused rather than written in an
  // altered form.
  const Layer image = plain_layer("I", {}, kind::Image{"/a/\xff\xfe.png", 1, ""});
  EXPECT_EQ(layer_to_text(image).error().message(), "path contains invalid UTF-8 characters");
  EXPECT_EQ(kind_to_text(image.kind).error().message(), "path contains invalid UTF-8 characters");

  Layer bad = plain_layer("B", {0, 0, 1, 1}, kind::Rect{});
  // JSON has no way to write NaN. The message gives the member's path within the layer.
  bad.bounds.w = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(layer_to_text(bad).error().message(), "field `bounds.w` holds a number that is not finite");
}

TEST(TemplateWrite, PrettyFileForm) {
  // The format is not set here, so the tag in the output comes from the default of Template. The
  // file form indents by two spaces, puts each array element on its own line and ends without a
  // line break.
  Template t;
  t.name = "Tag";
  kind::Rect rect;
  rect.color = {1, 2, 3, 4};
  rect.gradient = Gradient{{5, 6, 7, 8}, 90};
  t.layers.push_back(plain_layer("Box", {0, 0, 1920, 1080}, rect));
  EXPECT_EQ(t.to_json().value(), R"({
  "format": "zelvan-title-1",
  "name": "Tag",
  "layers": [
    {
      "name": "Box",
      "bounds": {
        "x": 0.0,
        "y": 0.0,
        "w": 1920.0,
        "h": 1080.0
      },
      "kind": {
        "Rect": {
          "color": [
            1,
            2,
            3,
            4
          ],
          "radius": 0.0,
          "gradient": {
            "color": [
              5,
              6,
              7,
              8
            ],
            "angle": 90.0
          },
          "border": 0.0,
          "border_color": [
            0,
            0,
            0,
            255
          ],
          "ellipse": false
        }
      },
      "visible": true,
      "anim_in": {
        "kind": "None",
        "duration": 0.5,
        "delay": 0.0
      },
      "anim_out": {
        "kind": "None",
        "duration": 0.5,
        "delay": 0.0
      }
    }
  ]
})");
  Template empty;
  EXPECT_EQ(empty.to_json().value(),
            "{\n  \"format\": \"zelvan-title-1\",\n  \"name\": \"\",\n  \"layers\": []\n}");
}

// ---- files

class TemplateFile : public zelvan::testing::TempEnv {};

// The fixture's root(), read() and write() come from TempEnv; write() returns the path of the file
// it made. Here saving goes over an existing file twice, once from the loaded template and once
// from the preset, and both must give the first bytes again, so nothing is lost or added in a
// round trip.
TEST_F(TemplateFile, EveryPresetSavesLoadsAndSavesTheSameBytes) {
  for (const auto& [key, preset] : presets()) {
    SCOPED_TRACE(key);
    const auto path = root() / (key + ".zvtitle");
    ASSERT_TRUE(preset.save(path));
    const std::string first = read(path);
    const auto loaded = Template::load(path);
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_TRUE(*loaded == preset);
    ASSERT_TRUE(loaded->save(path));
    EXPECT_EQ(read(path), first);
    ASSERT_TRUE(preset.save(path));
    EXPECT_EQ(read(path), first);
  }
}

TEST_F(TemplateFile, SavingWritesTheStandardFormOfWhatWasRead) {
  // Array forms and the unknown key are accepted on reading, but the template does not keep them:
  // saving rewrites the file with named members and without x-later.
  const auto odd = write("odd.zvtitle", R"(["zelvan-title-1","Odd",[{"name":"R","bounds":[1,2,3,4],)"
                                        R"("kind":{"Rect":[[9,9,9,9],2]},"x-later":true}]])");
  const auto loaded = Template::load(odd);
  ASSERT_TRUE(loaded) << loaded.error().message();
  ASSERT_TRUE(loaded->save(odd));
  const std::string standard = read(odd);
  EXPECT_EQ(standard, loaded->to_json().value());
  EXPECT_EQ(standard.find("x-later"), std::string::npos);
  EXPECT_EQ(standard.rfind("{\n  \"format\": \"zelvan-title-1\",\n  \"name\": \"Odd\",", 0), 0u);
}

TEST_F(TemplateFile, FailedSaveKeepsTheOldFile) {
  const auto path = write("keep.zvtitle", "old content");
  Template t = Template::default_template();
  // A refused value leaves the file at path as it was. The message counts layers from 0, so this
  // one is the accent.
  t.layers[1].bounds.h = std::numeric_limits<float>::infinity();
  EXPECT_EQ(t.save(path).error().message(), "field `layers[1].bounds.h` holds a number that is not finite");
  EXPECT_EQ(read(path), "old content");

  t = Template::default_template();
  std::get<kind::Text>(t.layers[2].kind).style.outline = std::nanf("");
  EXPECT_EQ(t.save(path).error().message(),
            "field `layers[2].kind.Text.style.outline` holds a number that is not finite");

  t = Template::default_template();
  // C3 opens a two-byte character, and the dot after it cannot complete one.
  t.layers.push_back(plain_layer("Logo", {}, kind::Image{"/x/\xc3.png", 1, ""}));
  EXPECT_EQ(t.save(path).error().message(), "path contains invalid UTF-8 characters");
  EXPECT_EQ(read(path), "old content");

  EXPECT_FALSE(Template::default_template().save(root() / "no-such-folder" / "t.zvtitle"));
}

TEST_F(TemplateFile, LoadErrors) {
  EXPECT_EQ(Template::load(root() / "missing.zvtitle").error().message(), "No such file or directory");
  EXPECT_EQ(Template::load(root()).error().message(), "Is a directory");
  // E9 is é in Latin-1; in UTF-8 it would need two more bytes, and a quote follows instead.
  const auto latin1 =
      write("latin1.zvtitle", "{\"format\":\"zelvan-title-1\",\"name\":\"Caf\xe9\",\"layers\":[]}");
  EXPECT_EQ(Template::load(latin1).error().message(), "stream did not contain valid UTF-8");
  const auto wrong = write("wrong.zvtitle", R"({"format":"other","name":"","layers":[]})");
  EXPECT_EQ(Template::load(wrong).error().message(), "not a Zelvan title");

  const auto huge = write("huge.zvtitle", "");
  // Grows the file to 65 MiB, 68157440 bytes, of zeros. The size error, rather than a JSON error
  // about the zeros, shows that the size is judged before the content is parsed.
  std::filesystem::resize_file(huge, 65 << 20);
  EXPECT_EQ(Template::load(huge).error().message(), "the file is too large to be a title template");
}

// ---- equality

TEST(TemplateEquality, ComparesEveryFieldInOrder) {
  const Template base = Template::default_template();
  // Works on a copy, so each change is measured against the same unchanged base.
  auto changed = [&](auto change) {
    Template t = base;
    change(t);
    return t;
  };
  EXPECT_TRUE(base == changed([](Template&) {}));
  EXPECT_FALSE(base == changed([](Template& t) { t.layers[3].visible = false; }));
  EXPECT_FALSE(base == changed([](Template& t) { std::swap(t.layers[0], t.layers[1]); }));
  EXPECT_FALSE(base == changed([](Template& t) { t.format = "zelvan-title-2"; }));
  EXPECT_FALSE(base == changed([](Template& t) { t.layers[0].anim_out.delay = 0.2f; }));
  // 130 is the bar's own x, so the second assignment undoes the first.
  EXPECT_TRUE(base == changed([](Template& t) {
                t.layers[0].bounds.x = -0.0f;
                t.layers[0].bounds.x = 130;
              }));
  EXPECT_TRUE(changed([](Template& t) { t.layers[0].bounds.y = 0.0f; }) ==
              changed([](Template& t) { t.layers[0].bounds.y = -0.0f; }));
  // NaN differs from itself, so a template that holds one is not even equal to itself.
  const Template nan = changed([](Template& t) { t.layers[0].bounds.y = std::nanf(""); });
  EXPECT_FALSE(nan == nan);

  // Paths are compared element by element, so a doubled slash makes no difference.
  const Layer a = plain_layer("I", {}, kind::Image{"/pictures//logo.png", 1, ""});
  const Layer b = plain_layer("I", {}, kind::Image{"/pictures/logo.png", 1, ""});
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == plain_layer("I", {}, kind::Image{"/pictures/other.png", 1, ""}));
}

// ---- clock state text

TEST(ClockStateText, ParseFallsBackToTheDefaultWhole) {
  const ClockState standard;
  // One bad member spoils the whole text: tz 2147483648 is one more than a signed 32-bit integer
  // holds, and the valid elapsed 5000 beside it is dropped too. Missing members, unknown keys, and
  // null for running_since or duration are no errors. By position the members are running_since,
  // elapsed, duration and tz.
  const std::vector<std::pair<std::string, ClockState>> cases = {
      {"", standard},
      {"not json", standard},
      {R"({"elapsed":"5"})", standard},
      {R"({"elapsed":5000} x)", standard},
      {R"({"running_since":1,"elapsed":5000,"tz":2147483648})", standard},
      {R"({"elapsed":1.5})", standard},
      {R"({"elapsed":5000})", ClockState{std::nullopt, 5000, std::nullopt, 0}},
      {R"({"elapsed":5000,"colour":"red","extra":[1,{}]})", ClockState{std::nullopt, 5000, std::nullopt, 0}},
      {R"( {"running_since":null,"duration":60000,"tz":-180} )", ClockState{std::nullopt, 0, 60000, -180}},
      {R"([1700000000000,250,null,60])", ClockState{1700000000000, 250, std::nullopt, 60}},
      {R"([])", standard},
  };
  for (const auto& [text, state] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ClockState::parse(text), state);
  }
}

TEST(ClockStateText, ValueIsCompactAndReadsBack) {
  EXPECT_EQ(ClockState{}.to_value(), R"({"running_since":null,"elapsed":0,"duration":null,"tz":0})");
  // A negative elapsed is written and read as it is, not raised to 0.
  const ClockState running{1700000000123, -5, 300000, -180};
  EXPECT_EQ(running.to_value(),
            R"({"running_since":1700000000123,"elapsed":-5,"duration":300000,"tz":-180})");
  EXPECT_EQ(ClockState::parse(running.to_value()), running);
}

// ---- the layer cap

namespace {

std::string rect_layers(std::size_t count) {
  std::string layers;
  // The comma goes before each layer but the first, since JSON allows none at the end.
  for (std::size_t i = 0; i < count; ++i) layers += (i ? "," : "") + layer_with(rect_kind);
  return layers;
}

}  // namespace

TEST(TemplateRead, AThousandLayersAreReadAndOneMoreIsRefused) {
  const auto at_cap = Template::from_json(template_with(rect_layers(1000)));
  ASSERT_TRUE(at_cap) << at_cap.error().message();
  EXPECT_EQ(at_cap->layers.size(), 1000u);
  EXPECT_EQ(error_of(Template::from_json(template_with(rect_layers(1001)))),
            "the template has 1001 layers; at most 1000 are allowed");
}

TEST_F(TemplateFile, FileWithTooManyLayersIsRefusedWithTheCount) {
  const auto path = root() / "crowded.zvtitle";
  {
    // The inner block closes the stream, which flushes the text before load() opens the file.
    std::ofstream file(path);
    file << template_with(rect_layers(1001));
  }
  EXPECT_EQ(error_of(Template::load(path)), "the template has 1001 layers; at most 1000 are allowed");
  Template fits;
  fits.layers.assign(1000, plain_layer("box", {0, 0, 10, 10}, kind::Rect{}));
  ASSERT_TRUE(fits.save(path));
  EXPECT_TRUE(Template::load(path));
}

// What save would write must open again: one layer over the cap is refused and the file kept.
TEST_F(TemplateFile, SaveRefusesTooManyLayersAndKeepsTheOldFile) {
  const auto path = write("crowded.zvtitle", "old content");
  Template crowded;
  crowded.layers.assign(1001, plain_layer("box", {0, 0, 10, 10}, kind::Rect{}));
  const Status saved = crowded.save(path);
  // error() is read below, so a save that succeeded must end the test here.
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message(), "the template has 1001 layers; at most 1000 are allowed");
  EXPECT_EQ(read(path), "old content");
}
