// The command route: the 33 function names, input and slot defaults, and queries that cannot
// be taken; then the actions it queues, in order, over a real server.
#include <gtest/gtest.h>

#include "app/remote/api.hpp"
#include "app/remote/query.hpp"
#include "remote_server.hpp"

namespace zelvan::studio::remote {
namespace {

std::optional<Action> action_of(std::string_view query) {
  const auto decoded = read_api_query(query);
  if (!decoded) return std::nullopt;
  return api_action(*decoded);
}

TEST(RemoteApi, EveryFunctionNameMakesItsAction) {
  using A = Action;
  const std::vector<std::pair<std::string_view, Action>> names{
      {"cut", A::Cut{}},
      {"fade", A::Auto{}},
      {"auto", A::Auto{}},
      {"transition", A::Auto{}},
      {"ftb", A::FadeToBlack{}},
      {"fadetoblack", A::FadeToBlack{}},
      {"previewinput", A::Preview{3}},
      {"cutdirect", A::QuickPlay{3}},
      {"quickplay", A::QuickPlay{3}},
      {"overlayinput", A::OverlayToggle{1, 3}},
      {"overlayin", A::OverlayToggle{1, 3}},
      {"overlayinputout", A::OverlayOff{1}},
      {"overlayoff", A::OverlayOff{1}},
      {"stinger", A::Stinger{3}},
      {"record", A::ToggleRecord{}},
      {"startstoprecording", A::ToggleRecord{}},
      {"stream", A::ToggleStream{}},
      {"startstopstreaming", A::ToggleStream{}},
      {"dazeraredid", A::ToggleDazerAredid{}},
      {"startstopdazeraredid", A::ToggleDazerAredid{}},
      {"next", A::NextItem{3}},
      {"nextitem", A::NextItem{3}},
      {"nextpicture", A::NextItem{3}},
      {"previous", A::PreviousItem{3}},
      {"previousitem", A::PreviousItem{3}},
      {"previouspicture", A::PreviousItem{3}},
      {"play", A::Play{3}},
      {"pause", A::Pause{3}},
      {"restart", A::Restart{3}},
      {"mute", A::ToggleMute{3}},
      {"audio", A::ToggleMute{3}},
      {"mastermute", A::MasterMute{}},
      {"cleardrawing", A::ClearDrawing{}},
  };
  ASSERT_EQ(names.size(), 33u);
  for (const auto& [name, action] : names) {
    EXPECT_EQ(action_of("Function=" + std::string(name) + "&Input=3"), action) << name;
    std::string upper(name);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(action_of("function=" + upper + "&input=3"), action) << upper;
  }
}

TEST(RemoteApi, InputAndSlotDefaults) {
  using A = Action;
  const std::vector<std::pair<std::string_view, std::optional<Action>>> cases{
      {"Function=PreviewInput", A::Preview{1}},
      {"Function=PreviewInput&Input=0", A::Preview{1}},
      {"Function=PreviewInput&Input=+2", A::Preview{2}},
      {"Function=PreviewInput&Input=18446744073709551615", A::Preview{18446744073709551615ull}},
      {"Function=OverlayInput&Input=2", A::OverlayToggle{1, 2}},
      {"Function=OverlayInput&Input=2&Value=3", A::OverlayToggle{3, 2}},
      {"Function=OverlayInput&Input=2&Value=abc", A::OverlayToggle{1, 2}},
      {"Function=OverlayInput&Input=2&Value=0", A::OverlayToggle{0, 2}},
      {"Function=OverlayInput&Input=2&Value=%2B4", A::OverlayToggle{4, 2}},
      {"Function=OverlayInput&Input=%2B2&Value=+4", A::OverlayToggle{4, 2}},
      {"Function=OverlayInput&Input=2&Value=", A::OverlayToggle{1, 2}},
      {"Function=OverlayInput&Input=2&Value=%2B", A::OverlayToggle{1, 2}},
      {"Function=OverlayInput&Input=2&Value=99999999999999999999", A::OverlayToggle{1, 2}},
      {"Function=Stinger&Input=3", A::Stinger{3}},
      {"Function=Stinger&Input=3&Value=2", A::Stinger{2}},
      {"Function=Stinger", A::Stinger{1}},
      {"Function=Stinger&Value=0", A::Stinger{0}},
      {"Function=Preview", std::nullopt},
      {"Function=", std::nullopt},
      {"Function=c%75t", A::Cut{}},
      {"Function=Cut&t=123&Other=1", A::Cut{}},
  };
  for (const auto& [query, action] : cases) EXPECT_EQ(action_of(query), action) << query;
}

TEST(RemoteApi, QueriesThatCannotBeTaken) {
  for (std::string_view query :
       {"Function=Cut&function=Fade", "Function=Cut&Function=Cut", "Input=1&input=2", "Value=1&value=1", "key=a&key=b",
        "Function=PreviewInput&Input=x", "Function=PreviewInput&Input=", "Function=PreviewInput&Input=-1",
        "Function=PreviewInput&Input=%2B", "Function=PreviewInput&Input=18446744073709551616", "Input=1%20"})
    EXPECT_EQ(read_api_query(query), std::nullopt) << query;
  EXPECT_EQ(read_api_query("key=a%26b%23c+d")->key, "a&b#c d");
}

using RemoteApiServer = testing::RemoteServerTest;

TEST_F(RemoteApiServer, QueuesActionsInOrderAndIgnoresNumbersItCannotCheck) {
  for (const char* target : {"/api?Function=Cut", "/api/?function=fade", "/api?Function=PreviewInput&Input=7",
                             "/api?Function=Preview", "/api?Function=OverlayInput&Value=0"})
    (void)get(target);
  const std::vector<Action> expected{Action::Cut{}, Action::Auto{}, Action::Preview{7}, Action::OverlayToggle{0, 1}};
  EXPECT_EQ(queued(), expected);
}

TEST_F(RemoteApiServer, ServesThePublishedStateAsItIs) {
  live.ctx.state->set(R"({"inputs":[],"program":null})");
  EXPECT_EQ(get("/api").body, R"({"inputs":[],"program":null})");
  EXPECT_EQ(get("/api/state").body, R"({"inputs":[],"program":null})");
}

TEST_F(RemoteApiServer, NewPasswordCountsFromTheNextRequest) {
  live.ctx.password->set("old");
  EXPECT_EQ(get("/api/state?key=old").status, 200);
  live.ctx.password->set("new");
  EXPECT_EQ(get("/api/state?key=old").status, 401);
  EXPECT_EQ(get("/api/state?key=new").status, 200);
}

TEST_F(RemoteApiServer, PasswordOutsideVisibleAsciiPassesOnlyAsParameter) {
  live.ctx.password->set("p\xc3\xa9");  // "pé"
  EXPECT_EQ(get("/api/state?key=p%C3%A9").status, 200);
  EXPECT_EQ(get("/api/state", {"x-zelvan-key: p\xc3\xa9"}).status, 401);
  live.ctx.password->set("a&b #c");
  EXPECT_EQ(get("/api/state?key=a%26b+%23c").status, 200);
  EXPECT_EQ(get("/api/state", {"x-zelvan-key: a&b #c"}).status, 200);
  live.ctx.password->set("");
  EXPECT_EQ(get("/api/state?key=whatever", {"x-zelvan-key: other"}).status, 200);
}

}  // namespace
}  // namespace zelvan::studio::remote
