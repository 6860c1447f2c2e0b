// The on-air server over real loopback connections: the document's exact bytes, the stamps of
// taking on and off air, the standard refusals, the Host rule, and that no client, however bad
// or slow, stops the others from being served.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "server/live.hpp"
#include "server/raw_http.hpp"
#include "zelvan/base/json.hpp"
#include "zelvan/media/http.hpp"
#include "zelvan/testing/process_use.hpp"

namespace zelvan::titles {
namespace {

using media::Template;
using testing::body_of;
using testing::exchange;
using testing::get_request;

// The document as a strict reader takes it: a repeated key or a wrong type fails.
struct ReadDocument {
  Template tmpl;
  std::map<std::string, std::string> values;
  bool visible = false;
  // Empty when the document says null, which is how a stamp that is not set is written.
  std::optional<std::int64_t> shown_at_ms;
  std::optional<std::int64_t> hidden_at_ms;
};

// Ties each member to its key for json::read. The keys must match the served document exactly, so
// renaming one on the server fails every test that reads through document().
auto json_description(json::Of<ReadDocument>) {
  return json::record<ReadDocument>(
      "ReadDocument", json::field("template", &ReadDocument::tmpl), json::field("values", &ReadDocument::values),
      json::field("visible", &ReadDocument::visible), json::field("shown_at_ms", &ReadDocument::shown_at_ms),
      json::field("hidden_at_ms", &ReadDocument::hidden_at_ms));
}

// Makes a template with a single text layer. Only the text varies, so two calls with different
// texts give templates that compare unequal, which the off-air test needs to tell the shown one
// from a later edit.
Template named_title(const std::string& text) {
  Template t;
  t.name = "Name";
  media::Layer layer;
  layer.name = "name";
  layer.bounds = {100, 800, 1200, 150};
  layer.kind = media::kind::Text{"name", text, 80, true, {255, 255, 255, 255}, media::Align::Start, false, {}};
  t.layers.push_back(layer);
  return t;
}

// One server and one Live record serve the whole suite, and SetUp puts the record back to its
// off-air default before each test. The server answers while the test is waiting on its socket, so
// direct writes to the record are made under its mutex.
class OnAirServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    live = std::make_shared<Live>(Template::default_template(), Template::default_template().default_values());
    // Port 0 lets the system pick a free port, so tests ask port() for the real one.
    auto started = start_on_air_server(live, 0);
    ASSERT_TRUE(started) << started.error().to_string();
    server = std::move(started).value();
  }
  static void TearDownTestSuite() {
    // The server goes first, while the fixture still holds the record it serves from.
    server.reset();
    live.reset();
  }
  void SetUp() override {
    // Stops the test here if the suite's start failed and left no server, before port() would
    // dereference null.
    ASSERT_TRUE(server);
    const std::lock_guard lock(live->mutex);
    live->tmpl = Template::default_template();
    live->values = live->tmpl.default_values();
    live->visible = false;
    live->shown_at_ms.reset();
    live->hidden_at_ms.reset();
    // The fields were written directly rather than through publish, so the change has to be
    // counted by hand. Otherwise the body kept from an earlier test could be served again.
    ++live->generation;
  }

  static std::uint16_t port() { return server->port(); }

  // Fetches and parses the document in one step. It returns a value, so it can't use ASSERT: a
  // failure is recorded and the caller goes on with an empty ReadDocument, whose values.at("name")
  // would throw.
  static ReadDocument document() {
    media::HttpClient client;
    auto body = client.get_text(on_air_url(port()));
    EXPECT_TRUE(body) << body.error().to_string();
    // A failed fetch must not be dereferenced, so it is turned into a read error instead.
    auto read = body ? json::read<ReadDocument>(*body) : Result<ReadDocument>(Error("no body"));
    EXPECT_TRUE(read) << read.error().to_string();
    return read ? std::move(read).value() : ReadDocument{};
  }

  static inline std::shared_ptr<Live> live;
  static inline std::unique_ptr<OnAirServer> server;
};

TEST_F(OnAirServerTest, DocumentAnswerIsExactlyTwoHeadersAndTheCompactDocument) {
  const Template t = named_title("Ada");
  {
    // The inner block releases the lock before the request goes out. The server needs the same
    // mutex to read the record, so holding it across exchange() could leave both sides waiting.
    const std::lock_guard lock(live->mutex);
    live->tmpl = t;
    live->values = {{"name", "Ada Lovelace"}};
    live->visible = true;
    // Too large for 32 bits and not a whole second, so a narrowed or rounded stamp would show up
    // in the body.
    live->shown_at_ms = 1'700'000'000'123;
    ++live->generation;
  }
  const std::string file_form = json::write_compact(t).value();
  // Put together by hand rather than with the JSON writer, so the order of the keys, the lack of
  // spaces and the explicit null are all checked byte for byte.
  const std::string body = R"({"template":)" + file_form +
                           R"(,"values":{"name":"Ada Lovelace"},"visible":true,"shown_at_ms":1700000000123,"hidden_at_ms":null})";
  EXPECT_EQ(exchange(port(), get_request(port())),
            "HTTP/1.1 200 OK\r\ncache-control: no-store\r\ncontent-type: application/json\r\ncontent-length: " +
                std::to_string(body.size()) + "\r\nconnection: close\r\n\r\n" + body);
  // The template member is a template file as the library reads one, format tag included.
  EXPECT_EQ(Template::from_json(file_form).value(), t);

  // HEAD gives the same headers, with the content-length of the body that GET would send, and then
  // nothing after the blank line.
  EXPECT_EQ(exchange(port(), get_request(port(), "/api/title/current", "HEAD")),
            "HTTP/1.1 200 OK\r\ncache-control: no-store\r\ncontent-type: application/json\r\ncontent-length: " +
                std::to_string(body.size()) + "\r\nconnection: close\r\n\r\n");
}

TEST_F(OnAirServerTest, TakingOnEditingAndTakingOffFollowTheStampRules) {
  const ReadDocument before = document();
  EXPECT_EQ(before.tmpl, Template::default_template());
  EXPECT_FALSE(before.visible);
  EXPECT_EQ(before.shown_at_ms, std::nullopt);
  EXPECT_EQ(before.hidden_at_ms, std::nullopt);

  const Template t = named_title("");
  // The time comes from stamp_take and the content from publish, in that order for each take. The
  // edit to "Grace" below is published without a new stamp, as the title is already on air.
  stamp_take(*live, true, 1000);
  publish(*live, t, {{"name", "Ada"}}, true);
  ReadDocument on = document();
  EXPECT_EQ(on.tmpl, t);
  EXPECT_EQ(on.values, (std::map<std::string, std::string>{{"name", "Ada"}}));
  EXPECT_TRUE(on.visible);
  EXPECT_EQ(on.shown_at_ms, 1000);
  EXPECT_EQ(on.hidden_at_ms, std::nullopt);

  publish(*live, t, {{"name", "Grace"}}, true);
  EXPECT_EQ(document().values.at("name"), "Grace");

  stamp_take(*live, false, 2000);
  // Both the template and the values differ from what was shown, so the checks below fail if an
  // off-air publish replaces either.
  publish(*live, named_title("edited after"), {{"name", "Edited after"}}, false);
  const ReadDocument off = document();
  EXPECT_EQ(off.tmpl, t);  // the last shown, not what was edited since
  EXPECT_EQ(off.values.at("name"), "Grace");
  EXPECT_FALSE(off.visible);
  // Going off air keeps the time of going on, so the document carries both: 1000 and 2000.
  EXPECT_EQ(off.shown_at_ms, 1000);
  EXPECT_EQ(off.hidden_at_ms, 2000);

  stamp_take(*live, true, 3000);
  publish(*live, t, {{"name", "Again"}}, true);
  const ReadDocument again = document();
  EXPECT_EQ(again.shown_at_ms, 3000);
  // A new take clears the 2000 left by the last one, so a visible title has no hidden time.
  EXPECT_EQ(again.hidden_at_ms, std::nullopt);
  EXPECT_TRUE(again.visible);
}

TEST_F(OnAirServerTest, ImagePathThatIsNotUtf8GivesThe500UntilItIsMended) {
  Template t = named_title("x");
  media::Layer picture;
  // The byte 0xff never occurs in UTF-8, so this path can't be written as JSON text. The dot after
  // it also ends the hex escape, which would otherwise swallow any hex digits that follow.
  picture.kind = media::kind::Image{"/tmp/logo-\xff.png", 1, ""};
  t.layers.push_back(picture);
  publish(*live, t, {}, true);
  EXPECT_EQ(exchange(port(), get_request(port())),
            "HTTP/1.1 500 Internal Server Error\r\ncontent-type: text/plain; charset=utf-8\r\ncontent-length: 38\r\n"
            "connection: close\r\n\r\npath contains invalid UTF-8 characters");
  // back() is the picture layer. Mending it and publishing again must be enough, with no restart,
  // for the next request to get the full document.
  t.layers.back().kind = media::kind::Image{"/tmp/logo.png", 1, ""};
  publish(*live, t, {}, true);
  EXPECT_EQ(document().tmpl, t);
}

TEST_F(OnAirServerTest, EveryOtherRequestGetsItsStandardAnswerAndTheServerCarriesOn) {
  const std::string p = std::to_string(port());
  const std::string host = "Host: 127.0.0.1:" + p + "\r\n";
  // Builds a whole refusal. The place of extra, between content-length and connection, matters
  // because answers are compared byte for byte; the 405 rows use it for their allow header.
  const auto empty = [](const std::string& status, const std::string& extra = "") {
    return "HTTP/1.1 " + status + "\r\ncontent-length: 0\r\n" + extra + "connection: close\r\n\r\n";
  };
  const std::string bad_request = empty("400 Bad Request");
  // A complete, valid request. If the server misjudged where the request before it ended, this one
  // would add a 200 after the 400 and the whole-answer comparison would fail.
  const std::string hidden = "GET /api/title/current HTTP/1.1\r\n" + host + "\r\n";
  struct Case {
    std::string name;
    std::string request;
    std::string answer;  // whole, or only the status line for served documents
  };
  // The rows also fix which check wins. DELETE on "/" gets 404, so the path is judged before the
  // method. A POST with a 5-byte body gets 413, while one with content-length 0 gets 405, so the
  // body is judged before the method too.
  const std::vector<Case> cases{
      {"other path", get_request(port(), "/api/title"), empty("404 Not Found")},
      {"longer path", get_request(port(), "/api/title/current/x"), empty("404 Not Found")},
      {"other path, other method", get_request(port(), "/", "DELETE"), empty("404 Not Found")},
      {"POST", get_request(port(), "/api/title/current", "POST", "content-length: 0\r\n"),
       empty("405 Method Not Allowed", "allow: GET, HEAD\r\n")},
      {"unknown method", get_request(port(), "/api/title/current", "BREW"),
       empty("405 Method Not Allowed", "allow: GET, HEAD\r\n")},
      {"query", get_request(port(), "/api/title/current?x=1"), "HTTP/1.1 200 OK\r\n"},
      {"localhost", "GET /api/title/current HTTP/1.1\r\nHost: LocalHost:" + p + "\r\nconnection: close\r\n\r\n",
       "HTTP/1.1 200 OK\r\n"},
      {"no port", "GET /api/title/current HTTP/1.1\r\nHost: 127.0.0.1\r\nconnection: close\r\n\r\n",
       "HTTP/1.1 200 OK\r\n"},
      {"HTTP/1.0 without Host", "GET /api/title/current HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK\r\n"},
      {"foreign Host", "GET /api/title/current HTTP/1.1\r\nHost: evil.example\r\nconnection: close\r\n\r\n",
       empty("403 Forbidden")},
      {"foreign Host with our port",
       "GET /api/title/current HTTP/1.1\r\nHost: evil.example:" + p + "\r\nconnection: close\r\n\r\n",
       empty("403 Forbidden")},
      {"another port", "GET /api/title/current HTTP/1.1\r\nHost: 127.0.0.1:1\r\nconnection: close\r\n\r\n",
       empty("403 Forbidden")},
      {"HTTP/1.1 without Host", "GET /api/title/current HTTP/1.1\r\nconnection: close\r\n\r\n", bad_request},
      {"two Hosts", get_request(port(), "/api/title/current", "GET", host), bad_request},
      {"not HTTP", "HELLO THERE\r\n\r\n", bad_request},
      {"bad header line", "GET /api/title/current HTTP/1.1\r\n" + host + "no colon\r\n\r\n", bad_request},
      {"HTTP/2.0", "GET /api/title/current HTTP/2.0\r\n" + host + "\r\n", bad_request},
      {"body", "POST /api/title/current HTTP/1.1\r\n" + host + "content-length: 5\r\n\r\nhello",
       empty("413 Payload Too Large")},
      {"chunked body", "GET /api/title/current HTTP/1.1\r\n" + host + "transfer-encoding: chunked\r\n\r\n0\r\n\r\n",
       empty("413 Payload Too Large")},
      {"header over 8 KiB", get_request(port(), "/api/title/current", "GET", "x-big: " + std::string(9000, 'a') + "\r\n"),
       empty("431 Request Header Fields Too Large")},
      // Framed so that its end cannot be known: refused once and closed, and the request hidden
      // behind it is never answered.
      {"not chunked", "GET /api/title/current HTTP/1.1\r\n" + host + "transfer-encoding: xchunked\r\n\r\n" + hidden, bad_request},
      {"chunked, then another coding",
       "GET /api/title/current HTTP/1.1\r\n" + host + "transfer-encoding: chunked, identity\r\n\r\n" + hidden, bad_request},
      {"identity", "GET /api/title/current HTTP/1.1\r\n" + host + "transfer-encoding: identity\r\n\r\n" + hidden, bad_request},
      {"unknown coding", "GET /api/title/current HTTP/1.1\r\n" + host + "transfer-encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
       empty("501 Not Implemented")},
      {"expects continue without a body", get_request(port(), "/api/title/current", "GET", "expect: 100-continue\r\n"),
       "HTTP/1.1 200 OK\r\n"},
  };
  for (const auto& c : cases) {
    const std::string answer = exchange(port(), c.request);
    // An expected refusal ends in a blank line and is compared whole. A served document is given
    // only as its status line, which ends in a single line break, so its start and the start of
    // its body are checked instead.
    if (c.answer.ends_with("\r\n\r\n")) {
      EXPECT_EQ(answer, c.answer) << c.name;
    } else {
      EXPECT_TRUE(answer.starts_with(c.answer)) << c.name << ": " << answer.substr(0, 200);
      EXPECT_TRUE(body_of(answer).starts_with(R"({"template":)")) << c.name;
    }
  }
  EXPECT_TRUE(exchange(port(), get_request(port())).starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST_F(OnAirServerTest, KeepAliveAnswersPipelinedRequestsInOrderOnOneConnection) {
  // No connection header, so by the HTTP/1.1 default the connection stays open after the answer.
  const std::string keep = "GET /api/title/current HTTP/1.1\r\nHost: localhost:" + std::to_string(port()) + "\r\n\r\n";
  const std::string answer = exchange(port(), keep + get_request(port(), "/nothing"));
  // The 404 marks where the second answer begins, so everything before it is the first. That part
  // must end exactly with the document's last brace, leaving no stray bytes between the two.
  const auto second = answer.find("HTTP/1.1 404 Not Found\r\n");
  ASSERT_NE(second, std::string::npos) << answer.substr(0, 300);
  const std::string first = answer.substr(0, second);
  EXPECT_TRUE(first.starts_with("HTTP/1.1 200 OK\r\n"));
  // The search covers the body as well as the headers, so the default template must not contain
  // this word.
  EXPECT_EQ(first.find("connection"), std::string::npos);  // left open for the next request
  EXPECT_TRUE(first.ends_with("\"hidden_at_ms\":null}"));
}

// A loopback connection to the server that has sent the start of a request and stops there.
int stalled_client(std::uint16_t port) {
  const int stalled = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  EXPECT_EQ(::connect(stalled, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Breaks off inside a header name, with no blank line, so the server can't treat the headers as
  // complete.
  const std::string half = "GET /api/title/current HTTP/1.1\r\nHo";
  // MSG_NOSIGNAL turns a send on a connection the server has already closed into an error return.
  // Without it SIGPIPE would end the whole test run.
  EXPECT_EQ(::send(stalled, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
  // The caller owns the descriptor and has to close it.
  return stalled;
}

TEST_F(OnAirServerTest, ClientThatStopsHalfwayDoesNotHoldUpOthers) {
  const int stalled = stalled_client(port());
  // The stalled connection is still open here, so this answer has to come while the server is
  // waiting on the other one.
  EXPECT_TRUE(exchange(port(), get_request(port())).starts_with("HTTP/1.1 200 OK\r\n"));
  ::close(stalled);
}

TEST_F(OnAirServerTest, AThousandStalledClientsHoldNoMoreSocketsThanTheCap) {
  constexpr std::size_t clients = 1000;
  // Has to agree with the server's own limit on connections, or the bound below means nothing.
  constexpr std::size_t server_cap = 512;
  constexpr std::size_t spare = 16;  // evictions still closing
  // Both ends of each connection are in this process, so 1000 clients could take 2000 descriptors
  // with no cap. Allowing 4000 keeps the process limit from hiding that.
  ASSERT_TRUE(zelvan::testing::allow_descriptors(4 * clients)) << "too few file descriptors allowed";
  const std::size_t before = zelvan::testing::open_descriptors();
  std::vector<int> stalled;
  for (std::size_t i = 0; i < clients; ++i) stalled.push_back(stalled_client(port()));
  EXPECT_TRUE(exchange(port(), get_request(port())).starts_with("HTTP/1.1 200 OK\r\n"));
  // Allows for 1000 client ends, 512 server ends and 16 spare, or 1528 over the start. A server
  // that kept every connection would reach about 2000 and fail.
  const std::size_t bound = before + clients + server_cap + spare;
  // The server closes connections in its own time, so this waits up to 40 times 50 ms, two
  // seconds, and stops as soon as the count fits.
  for (int i = 0; i < 40 && zelvan::testing::open_descriptors() > bound; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LE(zelvan::testing::open_descriptors(), bound);
  for (const int fd : stalled) ::close(fd);
}

TEST_F(OnAirServerTest, SecondServerOnTheTakenPortFailsAtStartWithTheErrorText) {
  auto second = start_on_air_server(live, port());
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().to_string(), "Address already in use");
  // The failed start must leave the first server, which holds the port, still answering.
  EXPECT_TRUE(exchange(port(), get_request(port())).starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST(OnAirUrl, NamesTheLoopbackAddressPortAndPath) {
  // Spelled out in full, so a change to the fixed port or the path shows up here.
  EXPECT_EQ(on_air_url(on_air_port), "http://127.0.0.1:8089/api/title/current");
}

}  // namespace
}  // namespace zelvan::titles
