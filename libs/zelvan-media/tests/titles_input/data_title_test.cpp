// Data-title inputs against a loopback server: cards drawn only for changed documents, hidden
// titles, and failed polls that keep the picture and set the error text.
#include <gtest/gtest.h>

#include <algorithm>

#include "titles_input/loopback_server.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/title.hpp"

namespace zelvan::media {
namespace {

using titles_testing::await_served;
using titles_testing::eventually;
using titles_testing::LoopbackServer;
using titles_testing::Reply;
using titles_testing::transparent;

constexpr std::uint32_t W = 640;
constexpr std::uint32_t H = 360;

// Fields not set here keep TitleSpec's defaults, so a matching picture also shows that the input
// left them at their defaults.
TitleSpec card(std::string headline, TitleLayout layout) {
  TitleSpec spec;
  spec.headline = std::move(headline);
  spec.layout = layout;
  return spec;
}

class DataTitle : public ::testing::Test {
 protected:
  // The reply is in place before the input starts, so even its first poll gets this body.
  void start(const std::string& body, TitleLayout layout = TitleLayout::Centered) {
    server.set_reply({200, body});
    input = InputRuntime::start(SourceKind::DataTitle{server.url(), layout}, W, H);
  }
  // The input is stopped here, while the server still runs; the fixture's members are destroyed
  // only after TearDown.
  void TearDown() override {
    if (input) input->stop();
  }

  LoopbackServer server;
  std::shared_ptr<InputRuntime> input;
};

TEST_F(DataTitle, HeadlineOnlyDocumentShowsADefaultCardInTheInputsLayoutAndIsDrawnOnce) {
  start(R"({"headline": "Breaking"})");
  ASSERT_TRUE(transparent(input->frame()));  // before the first poll
  const picture::Frame expected = title::render(card("Breaking", TitleLayout::Centered), W, H);
  ASSERT_TRUE(eventually([&] { return *input->frame() == expected; }));
  // A SharedFrame compares by pointer, not by pixels. Holding on to this one lets the test tell
  // "not drawn again" from "drawn again with the same result".
  const picture::SharedFrame drawn = input->frame();
  // One reply may already be under way when the count starts, so three served replies mean at
  // least two that were begun after `drawn` was taken.
  ASSERT_TRUE(await_served(server, 3));
  EXPECT_EQ(input->frame(), drawn);  // the same document is not drawn again
  EXPECT_EQ(input->error(), std::nullopt);

  server.set_reply({200, R"({"headline": "Breaking", "accent": [200, 10, 10]})"});
  TitleSpec red = card("Breaking", TitleLayout::Centered);
  red.accent_rgb = {200, 10, 10};
  const picture::Frame recoloured = title::render(red, W, H);
  EXPECT_TRUE(eventually([&] { return *input->frame() == recoloured; }));
}

TEST_F(DataTitle, HiddenOrBlankHeadlineShowsNothing) {
  // The empty image_path counts as no picture: the expected card has none set.
  start(R"({"headline": "Shown", "subline": "below", "image_path": ""})", TitleLayout::LowerThird);
  TitleSpec shown = card("Shown", TitleLayout::LowerThird);
  shown.subline = "below";
  const picture::Frame expected = title::render(shown, W, H);
  ASSERT_TRUE(eventually([&] { return *input->frame() == expected; }));

  server.set_reply({200, R"({"headline": "Shown", "subline": "below", "visible": false})"});
  EXPECT_TRUE(eventually([&] { return transparent(input->frame()); }));
  // Null for image_path and accent counts as leaving them out, so the first card comes back. The
  // hidden document in between matters: without it the old picture would satisfy this wait at
  // once.
  server.set_reply({200, R"({"headline": "Shown", "subline": "below", "image_path": null, "accent": null})"});
  EXPECT_TRUE(eventually([&] { return *input->frame() == expected; }));
  server.set_reply({200, R"({"headline": "   "})"});
  EXPECT_TRUE(eventually([&] { return transparent(input->frame()); }));
}

// One bad reply and a piece of the error text it must cause. `name` becomes the end of the test's
// name, so it has to be unique and made of letters and digits.
struct FailedPoll {
  const char* name;
  Reply reply;
  const char* error_part;
};

class DataTitleFailure : public DataTitle, public ::testing::WithParamInterface<FailedPoll> {};

TEST_P(DataTitleFailure, KeepsTheCardSetsTheErrorAndAGoodPollClearsIt) {
  const std::string good = R"({"headline": "Steady"})";
  start(good);
  const picture::Frame expected = title::render(card("Steady", TitleLayout::Centered), W, H);
  ASSERT_TRUE(eventually([&] { return *input->frame() == expected; }));
  const picture::SharedFrame drawn = input->frame();

  server.set_reply(GetParam().reply);
  // The error text is the signal that the bad reply has been handled; the frame gives nothing to
  // wait for, because it must not change.
  ASSERT_TRUE(eventually([&] { return input->error().has_value(); }));
  EXPECT_NE(input->error()->find(GetParam().error_part), std::string::npos) << *input->error();
  EXPECT_EQ(input->frame(), drawn);

  server.set_reply({200, good});
  EXPECT_TRUE(eventually([&] { return !input->error().has_value(); }));
  EXPECT_EQ(input->frame(), drawn);  // unchanged document: cleared without drawing
}

// TooLong is 10 * 1024 * 1024 + 1 = 10485761 bytes, one more than the limit its error names.
// TooSlow sends the very document already on show, 3.5 seconds late, so only the error text can
// reveal that the poll failed.
INSTANTIATE_TEST_SUITE_P(
    Polls, DataTitleFailure,
    ::testing::Values(FailedPoll{"NotFound", {404, "gone"}, "http status: 404"},
                      FailedPoll{"Malformed", {200, R"({"headline": "x",})"}, "at line 1 column"},
                      FailedPoll{"NotAnObject", {200, "42"}, "Data"},
                      FailedPoll{"RepeatedKey", {200, R"({"headline": "a", "headline": "b"})"}, "headline"},
                      FailedPoll{"NotUtf8", {200, "{\"headline\": \"\xff\"}"}, "UTF-8"},
                      FailedPoll{"TooLong", {200, std::string(10 * 1024 * 1024 + 1, ' ')}, "10485760"},
                      FailedPoll{"TooSlow", {200, R"({"headline": "Steady"})", std::chrono::milliseconds(3500)},
                                 "timed out"}),
    [](const auto& info) { return std::string(info.param.name); });

// This test has no fixture, so it stops the input itself. The frame is there but blank, since
// transparent() is false for a null one.
TEST(DataTitleUrl, OtherProtocolsAreRefused) {
  auto input = InputRuntime::start(SourceKind::DataTitle{"file:///etc/hostname", TitleLayout::LowerThird}, W, H);
  EXPECT_TRUE(eventually([&] { return input->error().has_value(); }));
  EXPECT_TRUE(transparent(input->frame()));
  input->stop();
}

}  // namespace
}  // namespace zelvan::media
