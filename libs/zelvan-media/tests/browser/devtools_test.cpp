/*
 * Checks the pure data side of the DevTools exchange, with no browser and no socket. Outgoing,
 * setup_commands gives the ordered list of steps for a page and command_text turns each one into
 * the exact text sent. Incoming, parse_json reads a reply, page_target picks the address to
 * connect to, screencast_frame recognises a frame event, and frame_from_image turns its base64
 * picture into RGBA pixels. The tests share no state and can run in whatever order.
 */
#include <gtest/gtest.h>

#include "../../src/browser/devtools.hpp"

namespace zelvan::media::browser {
namespace {

// A 2 × 1 PNG: an opaque red pixel, then an opaque blue one.
constexpr const char* red_blue_png =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=";

TEST(DevToolsTest, CommandsAreCompactWithKeysInOrder) {
  EXPECT_EQ(command_text(1, "Page.enable", nlohmann::json::object()), R"({"id":1,"method":"Page.enable","params":{}})");
  const auto opaque = setup_commands("example.test/page", false, 1920, 1080);
  std::vector<std::string> texts;
  // Ids are given by the caller, not by setup_commands: position 0 is sent as id 1, so the four
  // opaque steps take 1 to 4.
  for (std::size_t i = 0; i < opaque.size(); ++i) texts.push_back(command_text(i + 1, opaque[i].method, opaque[i].params));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       R"({"id":1,"method":"Page.enable","params":{}})",
                       R"({"id":2,"method":"Emulation.setDeviceMetricsOverride","params":{"deviceScaleFactor":1,"height":1080,"mobile":false,"width":1920}})",
                       R"({"id":3,"method":"Page.navigate","params":{"url":"example.test/page"}})",
                       R"({"id":4,"method":"Page.startScreencast","params":{"everyNthFrame":1,"format":"jpeg","maxHeight":1080,"maxWidth":1920,"quality":85}})",
                   }));
  // A transparent page gets one step more than an opaque one. Clearing the background comes third,
  // before the navigation, and the screencast asks for PNG because JPEG carries no alpha.
  const auto transparent = setup_commands("u", true, 4, 2);
  ASSERT_EQ(transparent.size(), 5u);
  EXPECT_EQ(command_text(3, transparent[2].method, transparent[2].params),
            R"({"id":3,"method":"Emulation.setDefaultBackgroundColorOverride","params":{"color":{"a":0,"b":0,"g":0,"r":0}}})");
  EXPECT_EQ(transparent[3].method, "Page.navigate");
  EXPECT_EQ(transparent[4].params["format"], "png");
}

TEST(DevToolsTest, MessagesAreReadAsTheWholeDocumentOrNotAtAll) {
  // Nested objects and arrays, every kind of value, a repeated key (the last one counts).
  const auto read = parse_json(
      R"({"id":7,"result":{"a":[1,-2,2.5,"x",true,null,{"k":[]},[{}]],"e":{},"n":18446744073709551615},"id":8})");
  // A failed parse is a discarded value, not an exception, so this must hold before the value is
  // used.
  ASSERT_FALSE(read.is_discarded());
  // Written out again, the object has sorted keys and one "id", where 8 has replaced 7. The number
  // 18446744073709551615 is 2^64 - 1, which survives only when it is kept as an unsigned 64-bit
  // integer and not as a double.
  EXPECT_EQ(dump_json(read), R"({"id":8,"result":{"a":[1,-2,2.5,"x",true,null,{"k":[]},[{}]],"e":{},"n":18446744073709551615}})");
  EXPECT_EQ(parse_json("[]"), nlohmann::json::array());
  EXPECT_EQ(parse_json(R"("text")"), "text");
  // In order: empty, cut short, a trailing comma, an open array, a missing colon, half a literal,
  // text after the document, and a byte that is not UTF-8.
  for (const char* bad : {"", "{", R"({"a":1,})", "[1,2", R"({"a" 1})", "nul", R"({"a":1} x)", "\"\xff\""}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(parse_json(bad).is_discarded());
  }
}

// Entries of another type, and entries that are no objects such as the 7, are passed over. The
// first page then decides alone: when its address is unusable the answer is nullopt.
TEST(DevToolsTest, OnlyTheFirstPageTargetOnOurPortIsTaken) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {R"([{"type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:9222/devtools/page/A"}])",
       "ws://127.0.0.1:9222/devtools/page/A"},
      {R"([{"type":"browser_ui","webSocketDebuggerUrl":"ws://127.0.0.1:9222/x"},7,)"
       R"({"type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:9222/devtools/page/B"}])",
       "ws://127.0.0.1:9222/devtools/page/B"},
      // The first page has no address: the second one is not looked at.
      {R"([{"type":"page"},{"type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:9222/p"}])", std::nullopt},
      {R"([{"type":"page","webSocketDebuggerUrl":5}])", std::nullopt},
      {R"([{"type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:92220/p"}])", std::nullopt},
      {R"([{"type":"page","webSocketDebuggerUrl":"ws://evil.example:9222/p"}])", std::nullopt},
      {R"([{"type":"page","webSocketDebuggerUrl":"wss://127.0.0.1:9222/p"}])", std::nullopt},
      {R"({"type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:9222/p"})", std::nullopt},
      {R"([])", std::nullopt},
      {R"([{"type":"page",)", std::nullopt},
  };
  // The address has to match scheme, host and the whole port: 92220 begins with 9222 and is still
  // refused.
  for (const auto& [body, expected] : cases) EXPECT_EQ(page_target(body, 9222), expected) << body;
}

TEST(DevToolsTest, ScreencastEventsGiveTheirSessionAndData) {
  auto event = screencast_frame(R"({"method":"Page.screencastFrame","params":{"data":"QQ==","sessionId":3}})");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->session_id, 3);
  EXPECT_EQ(event->data, "QQ==");
  event = screencast_frame(R"({"method":"Page.screencastFrame","params":{"data":12}})");
  ASSERT_TRUE(event);
  // A missing session id reads as JSON null and data that is no string as nullopt, yet the event
  // still counts as a frame, so the caller can acknowledge it.
  EXPECT_TRUE(event->session_id.is_null());
  EXPECT_EQ(event->data, std::nullopt);
  // The method name alone makes a frame event; params may be absent altogether.
  EXPECT_TRUE(screencast_frame(R"({"method":"Page.screencastFrame"})"));
  EXPECT_FALSE(screencast_frame(R"({"id":5,"result":{}})"));
  EXPECT_FALSE(screencast_frame(R"({"method":"Page.frameNavigated","params":{}})"));
  EXPECT_FALSE(screencast_frame("not json"));
  EXPECT_FALSE(screencast_frame(R"(["Page.screencastFrame"])"));
}

// The 2 × 1 picture becomes 4 × 2, so each source pixel covers a block of 2 × 2: columns 0 and 1
// are red, 2 and 3 blue, with no blended column between them.
TEST(DevToolsTest, ImagesAreStretchedOverTheWholeFrame) {
  const auto frame = frame_from_image(red_blue_png, 4, 2);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, 4u);
  ASSERT_EQ(frame->height, 2u);
  const std::vector<std::uint8_t> red = {255, 0, 0, 255};
  const std::vector<std::uint8_t> blue = {0, 0, 255, 255};
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) {
      // Four bytes per pixel, row after row: pixel (3, 1) starts at byte (1 * 4 + 3) * 4 = 28.
      const auto* pixel = &frame->data[(y * 4 + x) * 4];
      EXPECT_EQ(std::vector<std::uint8_t>(pixel, pixel + 4), x < 2 ? red : blue) << x << "," << y;
    }
  EXPECT_FALSE(frame_from_image("not base64", 4, 2));
  EXPECT_FALSE(frame_from_image("QUJDRA==", 4, 2));      // "ABCD": no picture
  EXPECT_FALSE(frame_from_image("iVBORw0KGgo=", 4, 2));  // a PNG signature alone
}

}  // namespace
}  // namespace zelvan::media::browser
