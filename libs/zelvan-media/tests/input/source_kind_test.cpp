#include <gtest/gtest.h>

#include "zelvan/media/source_kind.hpp"

namespace zelvan::media {
namespace {

using K = SourceKind;

// Brackets show that a name went through translation: "[studio.input.file]" can only come from a
// key, while "clips" was taken from the path.
std::string translate(std::string_view key) { return "[" + std::string(key) + "]"; }

TEST(SourceKind, EqualityComparesKindAndEveryField) {
  const K camera = K::Camera{"Cam", std::string("Mic")};
  EXPECT_EQ(camera, K(K::Camera{"Cam", std::string("Mic")}));
  EXPECT_NE(camera, K(K::Camera{"Cam", std::nullopt}));
  // The same address in two different kinds must not compare equal.
  EXPECT_NE(K(K::Stream{"rtmp://a"}), K(K::Browser{"rtmp://a", false}));
  EXPECT_NE(K(K::Screen{}), K(K::SystemAudio{}));
  EXPECT_EQ(K(K::Screen{}), K(K::Screen{}));

  // Paths compare by their components, not by their spelling.
  EXPECT_EQ(K(K::File{"/media//clip.mp4", true}), K(K::File{"/media/clip.mp4", true}));
  EXPECT_NE(K(K::File{"/media/clip.mp4", true}), K(K::File{"/media/clip.mp4", false}));
  EXPECT_NE(K(K::Image{"/media/a.png"}), K(K::Image{"/media/b.png"}));

  EXPECT_EQ(K(K::Color{{1, 2, 3, 4}}), K(K::Color{{1, 2, 3, 4}}));
  EXPECT_NE(K(K::Color{{1, 2, 3, 4}}), K(K::Color{{1, 2, 3, 5}}));

  EXPECT_EQ(K(K::Playlist{{"/a", "/b"}, 5, true}), K(K::Playlist{{"/a", "/b"}, 5, true}));
  // Playlist order is part of the value.
  EXPECT_NE(K(K::Playlist{{"/a", "/b"}, 5, true}), K(K::Playlist{{"/b", "/a"}, 5, true}));

  std::map<std::string, std::string> values{{"name", "Ada"}, {"role", "Host"}};
  // Filled in the reverse order; the map sorts its keys, so insertion order must not affect
  // equality.
  std::map<std::string, std::string> same;
  same.emplace("role", "Host");
  same.emplace("name", "Ada");
  EXPECT_EQ(K(K::Template{"/t.json", values}), K(K::Template{"/t.json", same}));
  same["role"] = "Guest";
  EXPECT_NE(K(K::Template{"/t.json", values}), K(K::Template{"/t.json", same}));

  TitleSpec title;
  TitleSpec with_avatar = title;
  with_avatar.avatar = "/me.png";
  EXPECT_EQ(K(title), K(TitleSpec{}));
  EXPECT_NE(K(title), K(with_avatar));
  EXPECT_NE(K(K::DataTitle{"http://x", TitleLayout::Centered}), K(K::DataTitle{"http://x", TitleLayout::TopBanner}));
}

// Numbers count from 0 in the order Camera to Browser. Inserting a kind in the middle shifts the
// later ones, and these two positions catch a name list that no longer lines up.
TEST(SourceKind, NamesFollowTheKindNumbers) {
  EXPECT_EQ(K(K::Camera{}).name(), "Camera");
  EXPECT_EQ(K(TitleSpec{}).index(), 7u);
  EXPECT_EQ(K(TitleSpec{}).name(), "Title");
  EXPECT_EQ(K(K::Browser{}).index(), 15u);
  EXPECT_EQ(K(K::Browser{}).name(), "Browser");
}

TEST(SourceKind, DefaultNames) {
  TitleSpec headline;
  headline.headline = "Evening News";
  TitleSpec empty_headline;
  empty_headline.headline = "";
  // Files and images keep their extension, while templates and presentations lose only the last
  // one: "lower.third.json" gives "lower.third". A leading dot does not start an extension, so
  // ".hidden" stays whole. A trailing slash is ignored, and a path with no usable last part, such
  // as "/" or "..", falls back to the translated key. An empty headline is kept as an empty name,
  // without that fallback.
  const struct {
    K kind;
    std::string name;
  } cases[] = {
      {K::Camera{"Nova HD", std::nullopt}, "Nova HD"},
      {K::Microphone{"Desk mic"}, "Desk mic"},
      {K::Stream{"srt://host:9000"}, "srt://host:9000"},
      {K::Browser{"https://example.org/x", true}, "https://example.org/x"},
      {headline, "Evening News"},
      {empty_headline, ""},
      {K::File{"/media/show.final.mp4", false}, "show.final.mp4"},
      {K::File{"/media/clips/", false}, "clips"},
      {K::File{"", false}, "[studio.input.file]"},
      {K::File{"/", false}, "[studio.input.file]"},
      {K::File{"/media/..", false}, "[studio.input.file]"},
      {K::Image{"/pictures/logo.png"}, "logo.png"},
      {K::Image{"/pictures/caf\xe9.png"}, "caf\xef\xbf\xbd.png"},  // a Latin-1 byte becomes U+FFFD
      {K::Image{"/"}, "[studio.input.file]"},
      {K::Template{"/t/lower.third.json", {}}, "lower.third"},
      {K::Template{"/t/.hidden", {}}, ".hidden"},
      {K::Template{"/t/plain", {}}, "plain"},
      {K::Template{"", {}}, "[studio.input.title]"},
      {K::Presentation{"/talks/q3.review.pdf"}, "q3.review"},
      {K::Presentation{"/talks/.deck"}, ".deck"},
      {K::Presentation{"/talks/.."}, "[studio.input.presentation]"},
      {K::Color{{1, 2, 3, 4}}, "[studio.input.color]"},
      {K::TestPattern{}, "[studio.input.test_pattern]"},
      {K::DataTitle{"http://127.0.0.1:8088/api/current", TitleLayout::LowerThird}, "[studio.input.data_title]"},
      {K::TemplateLive{"http://t"}, "[studio.input.template_live]"},
      {K::Screen{}, "[studio.input.screen]"},
      {K::SystemAudio{}, "[studio.input.system_audio]"},
      {K::Playlist{{"/a.mp4"}, 5, false}, "[studio.input.playlist]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kind.default_name(translate), c.name) << c.kind.name();
}

}  // namespace
}  // namespace zelvan::media
