// The controller page in Chromium: what its script makes of the state, what its buttons
// send, and how it behaves without the key.
#include <gtest/gtest.h>

#include "pages_in_chromium.hpp"

namespace zelvan::studio::remote::testing {
namespace {

using A = Action;

TEST_F(PagesInChromium, ControllerShowsNamesAsTextAndItsButtonsQueueActions) {
  Json state = parse_json(live.ctx.state->get());
  state["overlays"][0] = live.second;
  live.ctx.state->set(dump_json(state));
  page->open(url("/"));
  ASSERT_TRUE(tiles_shown());
  EXPECT_EQ(texts("#inputs .n"), Json({std::string("1 · ") + hostile_name, "2 · Camera 2"}));
  EXPECT_EQ(page->evaluate("document.images.length"), Json(3)) << "the program and the two tiles only";
  EXPECT_EQ(page->evaluate("[window.owned === undefined, document.title.includes('owned')]"),
            Json({true, false}));
  EXPECT_EQ(page->evaluate("[...document.querySelectorAll('#inputs .tile')].map((t) => t.className)"),
            Json({"tile live", "tile prev"}));
  EXPECT_EQ(texts("#stingers button"), Json({"S2", "S5"}));
  EXPECT_EQ(texts("#inputs button.on"), Json({"1"}));
  EXPECT_EQ(texts("#inputs .tile:nth-child(2) button.on"), Json({"1"})) << "input 2 on overlay 1";

  settle();
  queued();  // nothing the page sends by itself is an action, but start from an empty queue
  page->click("#cut");
  settle();
  page->click("#inputs .tile:nth-child(2) .row button:nth-child(1)");
  settle();
  page->click("#stingers button:nth-child(2)");
  settle();
  EXPECT_EQ(queued(), (std::vector<Action>{A::Cut{}, A::Preview{2}, A::Stinger{5}}));
  EXPECT_TRUE(page->page_errors().empty()) << dump_json(page->page_errors().front());
}

TEST_F(PagesInChromium, EmptyStateEmptiesTheGridAndKeepsTheStingers) {
  page->open(url("/"));
  ASSERT_TRUE(tiles_shown());
  live.ctx.state->set("{}");
  EXPECT_TRUE(page->wait_until("document.getElementById('inputs').childElementCount === 0"));
  EXPECT_EQ(texts("#stingers button"), Json({"S2", "S5"}));
  EXPECT_TRUE(page->page_errors().empty());
}

TEST_F(PagesInChromium, KeylessPageUnderAPasswordGets401sAndRaisesNoError) {
  live.ctx.password->set("secret");
  page->open(url("/"));
  // The first refresh and the next one, a second later.
  int refused_states = 0;
  const auto refused = [&](const Json& event, const char* path) {
    return method_of(event) == "Network.responseReceived" &&
           event["params"]["response"].value("status", 0) == 401 &&
           event["params"]["response"].value("url", "").find(path) != std::string::npos;
  };
  ASSERT_TRUE(page->channel().wait_event(
      [&](const Json& e) { return refused(e, "/api/state") && ++refused_states == 2; }));
  ASSERT_TRUE(page->channel().wait_event([&](const Json& e) { return refused(e, "/snapshot/program.jpg"); }));
  settle();
  EXPECT_EQ(page->evaluate("document.getElementById('inputs').childElementCount"), Json(0));
  EXPECT_TRUE(page->page_errors().empty()) << dump_json(page->page_errors().front());
  for (const Json& event : page->channel().events())
    if (method_of(event) == "Log.entryAdded") {
      EXPECT_EQ(event["params"]["entry"].value("source", ""), "network") << dump_json(event);
    }

  page->open(url("/?key=secret"));
  EXPECT_TRUE(tiles_shown());
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
