// What a template may hold: numbers a float can carry and texts no longer than a title needs.
// Whatever is refused is refused at open, naming what is wrong, and never written.
#include <gtest/gtest.h>

#include <functional>

#include "support.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/testing/temp_env.hpp"

using namespace zelvan;
using namespace zelvan::media;
using template_test::plain_layer;

namespace {

// Builds templates and single layers just inside and just past a limit, then compares the whole
// error message, so a reworded message fails here too. Number limits are tried on hand-written
// JSON. For text limits, a table pairs the start of a message with a setter, and one loop runs it
// through save, load and from_json on a fresh three-layer template. Unexpected success shows up as
// "(read)", which matches no expected message.
std::string error_of(const Result<Template>& r) { return r ? "(read)" : r.error().message(); }

// A number beyond the float range would open as infinity, which nothing can write back.
TEST(TemplateLimits, NumbersBeyondTheFloatRangeAreRefusedNamingTheField) {
  const std::string kind = R"({"Text":{"field":"","text":"x","size":1e39,"color":[1,2,3,4]}})";
  // The size in `kind` is out of range here as well, yet the error names only bounds.h, which
  // comes first in the text. Column 97 is the last character of -4e38.
  EXPECT_EQ(error_of(Template::from_json(R"({"format":"zelvan-title-1","name":"T","layers":[{"name":"L",)"
                                         R"("bounds":{"x":0,"y":0,"w":3,"h":-4e38},"kind":)" +
                                         kind + "}]}")),
            "invalid value: floating point `-4e38` in field `layers[0].bounds.h`, expected a finite f32 "
            "at line 1 column 97");
  EXPECT_EQ(error_of(Template::from_json(R"({"format":"zelvan-title-1","name":"T","layers":[{"name":"L",)"
                                         R"("bounds":{"x":0,"y":0,"w":3,"h":4},"kind":)" +
                                         kind + "}]}")),
            "invalid value: floating point `1e39` in field `layers[0].kind.Text.size`, expected a finite "
            "f32 at line 1 column 144");
  // 3.4028234e38 rounds to the largest finite float, so both ends of the range must open. The
  // negative radius shows that this check concerns range, not sign.
  const auto largest = Template::from_json(R"({"format":"zelvan-title-1","name":"T","layers":[{"name":"L",)"
                                           R"("bounds":{"x":0,"y":0,"w":3.4028234e38,"h":4},"kind":)"
                                           R"({"Rect":{"color":[1,2,3,4],"radius":-3.4028234e38}}}]})");
  ASSERT_TRUE(largest) << largest.error().message();
  EXPECT_EQ(largest->layers[0].bounds.w, 3.4028234e38f);
}

// Each text a template holds, set to `text` in a template of three layers (the one changed is
// the second).
struct TextCase {
  // Doubles as the start of the expected message, so it must match the library's wording exactly.
  // Layers count from 1 there: layers[1] is "layer 2".
  const char* what;
  std::function<void(Template&, const std::string&)> set;
};

// The second layer made of kind K with one of its texts set.
template <class K>
std::function<void(Template&, const std::string&)> in_kind(auto member) {
  // `member` is captured by value because the returned function outlives this call.
  return [member](Template& t, const std::string& s) {
    K k;
    // The accessors in the table return `auto&` for this line: with a plain `auto` the text would
    // go into a temporary copy and `k` would stay unchanged.
    member(k) = s;
    t.layers[1].kind = std::move(k);
  };
}

const TextCase text_cases[] = {
    {"the template name", [](Template& t, const std::string& s) { t.name = s; }},
    {"the name of layer 2", [](Template& t, const std::string& s) { t.layers[1].name = s; }},
    {"the text of layer 2", in_kind<kind::Text>([](kind::Text& k) -> auto& { return k.text; })},
    {"the field name of layer 2", in_kind<kind::Text>([](kind::Text& k) -> auto& { return k.field; })},
    {"the font name of layer 2", in_kind<kind::Text>([](kind::Text& k) -> auto& { return k.style.font; })},
    {"the text of layer 2", in_kind<kind::Ticker>([](kind::Ticker& k) -> auto& { return k.text; })},
    {"the separator of layer 2", in_kind<kind::Ticker>([](kind::Ticker& k) -> auto& { return k.separator; })},
    {"the picture path of layer 2", in_kind<kind::Image>([](kind::Image& k) -> auto& { return k.path; })},
    {"the field name of layer 2", in_kind<kind::Image>([](kind::Image& k) -> auto& { return k.field; })},
    {"the clock format of layer 2", in_kind<kind::Clock>([](kind::Clock& k) -> auto& { return k.format; })},
    {"the target time of layer 2", in_kind<kind::Clock>([](kind::Clock& k) -> auto& { return k.target; })},
};

Template three_layers() {
  Template t;
  // With three layers the changed one has a neighbour on both sides, so a wrong index in a message
  // would show.
  t.layers.assign(3, plain_layer("box", {0, 0, 10, 10}, kind::Rect{}));
  return t;
}

class TemplateTextLimits : public zelvan::testing::TempEnv {};

TEST_F(TemplateTextLimits, EveryTextUpToTheLimitIsKeptAndOneByteMoreIsRefused) {
  const std::string longest(max_template_text_bytes, 'a');
  const std::string over(max_template_text_bytes + 1, 'a');
  const auto path = root() / "long.zvtitle";
  for (const TextCase& c : text_cases) {
    SCOPED_TRACE(c.what);
    Template fits = three_layers();
    c.set(fits, longest);
    ASSERT_TRUE(fits.save(path));
    const auto opened = Template::load(path);
    ASSERT_TRUE(opened) << opened.error().message();
    EXPECT_EQ(*opened, fits);

    Template refused = three_layers();
    c.set(refused, over);
    // The numbers are written out, so changing max_template_text_bytes fails this test until they
    // are updated too.
    const std::string message = std::string(c.what) + " is 65537 bytes long; at most 65536 are allowed";
    // Must follow the successful save to the same path: that file is what the refused save has to
    // leave untouched.
    const Status saved = refused.save(path);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), message);
    EXPECT_EQ(*Template::load(path), fits) << "the refused save keeps the file";
    // to_json still writes the oversized text, which lets from_json be tested for the same refusal
    // without a file.
    EXPECT_EQ(error_of(Template::from_json(*refused.to_json())), message);
  }
}

TEST(LayerTextLimits, ALayerFromTheClipboardHasTheSameLimitAsOneInATemplate) {
  kind::Text longest;
  longest.text.assign(max_template_text_bytes, 'a');
  Layer layer = plain_layer("L", {0, 0, 10, 10}, longest);
  EXPECT_TRUE(layer_from_text(*layer_to_text(layer)));
  // One more byte makes 65537. As above, writing the layer out succeeds and reading it back is
  // what fails.
  std::get<kind::Text>(layer.kind).text += "b";
  const auto pasted = layer_from_text(*layer_to_text(layer));
  ASSERT_FALSE(pasted);
  // A pasted layer has no position in a template, so the message says "the layer" instead of a
  // number.
  EXPECT_EQ(pasted.error().message(), "the text of the layer is 65537 bytes long; at most 65536 are allowed");
}

}  // namespace
