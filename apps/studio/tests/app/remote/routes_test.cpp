// The route table over a real server on loopback: every route's status, type, cache header and
// body, HEAD, the Host rule, and decoding failures answered before the password check.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "remote_server.hpp"

namespace zelvan::studio::remote::testing {
namespace {

// Compared byte for byte by the table and by the test of refused methods. The last character is
// not ASCII, so the match also needs the server to send this text in UTF-8, as its content type
// says.
constexpr const char* unauthorised_body = "password required: add ?key=…";
// A stroke with all that decoding asks for, so a request that posts it as JSON gets as far as the
// key check. The table's draw_shape row leaves out the width and is stopped earlier.
constexpr const char* json_stroke = R"({"points":[[0.1,0.2],[0.3,0.4]],"color":[255,0,0,255],"width":0.012})";

// One request and the answer it must get. An empty password means the server asks for no key, so
// such a row shows the route's own answer; with "pw" set, the row also shows whether the key check
// comes into play, and when.
struct Case {
  const char* name;
  const char* password;
  Call call;
  long status;
  const char* type;   // "(none)" when there is no content type
  const char* cache;  // "(none)" when there is no cache header
  // An empty string is checked too: it demands a reply with no body.
  const char* body;   // nullptr: not checked
};

// Joins the shared server's fixture to the table, so the SetUp() that resets the server runs
// before each row and rows may come in any order.
class RouteTableTest : public RemoteServerTest, public ::testing::WithParamInterface<Case> {};

// The JSON content type matters: without it /api/draw answers 415 before it looks at the body.
const Call json_post(const char* target, std::string body) {
  return {"POST", target, {"Content-Type: application/json"}, std::move(body)};
}

// Rows named before_401 set a password and send no key, so their 400, 413, 415 or 422 proves that
// decoding comes first. Keep the key out of them, or they prove nothing about order. The width
// error names column 31 because that is the closing brace of the 31-character body, where the
// field is found to be missing. The too-big body is 2 MiB plus one byte, the smallest that breaks
// a 2 MiB limit. Row names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Routes, RouteTableTest,
    ::testing::Values(
        Case{"controller", "pw", {"GET", "/"}, 200, "text/html; charset=utf-8", "no-store", nullptr},
        Case{"telestrator", "pw", {"GET", "/telestrator"}, 200, "text/html; charset=utf-8", "no-store", nullptr},
        Case{"livelan_page", "pw", {"GET", "/livelan"}, 200, "text/html; charset=utf-8", "no-store", nullptr},
        Case{"player", "pw", {"GET", "/player/hls.min.js"}, 200, "text/javascript; charset=utf-8", "no-cache", nullptr},
        Case{"telestrator_slash", "", {"GET", "/telestrator/"}, 404, "(none)", "(none)", ""},
        Case{"unknown_path", "", {"GET", "/nothing"}, 404, "(none)", "(none)", ""},
        Case{"page_post", "", {"POST", "/"}, 405, "(none)", "(none)", ""},
        Case{"state_post", "", {"POST", "/api/state"}, 405, "(none)", "(none)", ""},
        Case{"draw_get", "", {"GET", "/api/draw"}, 405, "(none)", "(none)", ""},
        Case{"api_state", "", {"GET", "/api"}, 200, "application/json", "(none)", "{}"},
        Case{"api_slash_state", "", {"GET", "/api/"}, 200, "application/json", "(none)", "{}"},
        Case{"state", "", {"GET", "/api/state"}, 200, "application/json", "no-store", "{}"},
        Case{"state_no_key", "pw", {"GET", "/api/state"}, 401, "text/plain; charset=utf-8", "(none)", unauthorised_body},
        Case{"state_key", "pw", {"GET", "/api/state?key=pw"}, 200, "application/json", "no-store", "{}"},
        Case{"state_header", "pw", {"GET", "/api/state?key=no", {"x-zelvan-key: pw"}}, 200, "application/json", "no-store", "{}"},
        Case{"state_key_beats_header", "pw", {"GET", "/api/state?key=pw", {"x-zelvan-key: no"}}, 200, "application/json", "no-store", "{}"},
        Case{"state_Key", "pw", {"GET", "/api/state?Key=pw"}, 401, "text/plain; charset=utf-8", "(none)", unauthorised_body},
        Case{"state_KEY", "pw", {"GET", "/api/state?KEY=pw"}, 401, "text/plain; charset=utf-8", "(none)", unauthorised_body},
        Case{"state_later_key_wins", "pw", {"GET", "/api/state?key=no&key=pw"}, 200, "application/json", "no-store", "{}"},
        Case{"api_cut", "", {"GET", "/api?Function=Cut&t=123"}, 200, "text/plain; charset=utf-8", "(none)", "Function completed successfully."},
        Case{"api_unknown", "", {"GET", "/api?Function=Preview"}, 400, "text/plain; charset=utf-8", "(none)", "unknown function Preview"},
        Case{"api_empty_function", "", {"GET", "/api?Function="}, 400, "text/plain; charset=utf-8", "(none)", "unknown function "},
        Case{"api_bad_input_before_401", "pw", {"GET", "/api?Function=PreviewInput&Input=x"}, 400, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"api_empty_input", "pw", {"GET", "/api?Function=PreviewInput&Input="}, 400, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"api_twice", "pw", {"GET", "/api?Function=Cut&function=Fade"}, 400, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"api_no_key", "pw", {"GET", "/api?Function=Cut"}, 401, "text/plain; charset=utf-8", "(none)", unauthorised_body},
        Case{"program_none_yet", "", {"GET", "/snapshot/program.jpg"}, 503, "(none)", "(none)", ""},
        Case{"program_no_key", "pw", {"GET", "/snapshot/program.jpg"}, 401, "text/plain; charset=utf-8", "(none)", unauthorised_body},
        Case{"input_unknown", "", {"GET", "/snapshot/input/9.jpg"}, 404, "(none)", "(none)", ""},
        Case{"input_no_key", "pw", {"GET", "/snapshot/input/9.jpg"}, 401, "text/plain; charset=utf-8", "(none)", unauthorised_body},
        Case{"input_empty", "", {"GET", "/snapshot/input/"}, 404, "(none)", "(none)", ""},
        Case{"draw", "", json_post("/api/draw", json_stroke), 204, "(none)", "(none)", ""},
        Case{"draw_no_key", "pw", json_post("/api/draw", json_stroke), 401, "text/plain; charset=utf-8", "(none)", unauthorised_body},
        Case{"draw_type_before_401", "pw", {"POST", "/api/draw", {"Content-Type: text/plain"}, json_stroke}, 415, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"draw_no_type", "pw", {"POST", "/api/draw", {}, json_stroke}, 415, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"draw_malformed_before_401", "pw", json_post("/api/draw", "{\"points\":"), 400, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"draw_shape_before_401", "pw", json_post("/api/draw", R"({"points":[],"color":[1,2,3,4]})"), 422, "text/plain; charset=utf-8", "(none)", "missing field `width` at line 1 column 31"},
        Case{"draw_too_big_before_401", "pw", json_post("/api/draw", std::string(2 * 1024 * 1024 + 1, ' ')), 413, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"clear", "", {"POST", "/api/draw/clear"}, 204, "(none)", "(none)", ""},
        Case{"clear_no_key", "pw", {"POST", "/api/draw/clear"}, 401, "text/plain; charset=utf-8", "(none)", unauthorised_body},
        Case{"clear_with_body", "", json_post("/api/draw/clear", "{}"), 413, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"state_with_body", "", {"POST", "/api/state", {}, "x"}, 413, "text/plain; charset=utf-8", "(none)", nullptr},
        Case{"playlist_open", "pw", {"GET", "/livelan/live.m3u8"}, 200, "application/vnd.apple.mpegurl", "no-store", nullptr},
        Case{"segment", "", {"GET", "/livelan/segment00001.ts?key=x"}, 200, "video/mp2t", "no-store", nullptr},
        Case{"segment_gone", "", {"GET", "/livelan/segment00002.ts"}, 404, "(none)", "(none)", ""},
        Case{"livelan_slash", "", {"GET", "/livelan/%2Fetc%2Fpasswd.ts"}, 404, "(none)", "(none)", ""},
        Case{"livelan_dots", "", {"GET", "/livelan/%2e%2e.ts"}, 404, "(none)", "(none)", ""},
        Case{"livelan_html", "", {"GET", "/livelan/index.html"}, 404, "(none)", "(none)", ""},
        Case{"livelan_nul", "", {"GET", "/livelan/%00.ts"}, 404, "(none)", "(none)", ""},
        Case{"livelan_symlink", "", {"GET", "/livelan/link.ts"}, 404, "(none)", "(none)", ""},
        Case{"livelan_fifo", "", {"GET", "/livelan/pipe.ts"}, 404, "(none)", "(none)", ""},
        Case{"livelan_bad_utf8", "", {"GET", "/livelan/%ff.ts"}, 400, "text/plain; charset=utf-8", "(none)", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RouteTableTest, AnswersWithStatusTypeCacheAndBody) {
  const Case& c = GetParam();
  // Set on the live server just before the request; the next test's SetUp() takes it away again.
  live.ctx.password->set(c.password);
  const Reply reply = fetch(port(), c.call);
  EXPECT_EQ(reply.status, c.status);
  EXPECT_EQ(reply.header("content-type"), c.type);
  EXPECT_EQ(reply.header("cache-control"), c.cache);
  // Asked of errors and empty replies as well as of pages and files.
  EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
  if (c.body) {
    EXPECT_EQ(reply.body, c.body);
  }
}

// Every route with each method it does not take, and without the key: the method is refused
// first, with the methods it takes; then a route behind the key asks for it, an open one does not.
TEST_F(RemoteServerTest, EveryRouteRefusesOtherMethodsThenAsksForTheKey) {
  // A route with a request that would succeed but for the key, and the methods it must turn down.
  struct RouteCase {
    const char* target;
    Call taken;  // the method it takes, and what else it needs to reach the key check
    std::vector<const char*> refused;
    // The exact text of the Allow header: comma, no space, in this order.
    const char* allow;
    // True when the route must answer 401 without the key; the pages, the player and the LAN-live
    // files are open.
    bool keyed;
  };
  const auto get_call = [](const char* target) { return Call{"GET", target}; };
  // HEAD is missing here because routes that take GET take HEAD too; for the POST routes it is
  // among the refused.
  const std::vector<const char*> not_get{"POST", "PUT", "DELETE", "PATCH"};
  const std::vector<const char*> not_post{"GET", "HEAD", "PUT", "DELETE"};
  // The two snapshot routes have no picture to give in this test and would fail with the right
  // key. They still serve, because the key check answers 401 before a picture is looked up.
  const std::vector<RouteCase> routes{
      {"/", get_call("/"), not_get, "GET,HEAD", false},
      {"/telestrator", get_call("/telestrator"), not_get, "GET,HEAD", false},
      {"/livelan", get_call("/livelan"), not_get, "GET,HEAD", false},
      {"/livelan/live.m3u8", get_call("/livelan/live.m3u8"), not_get, "GET,HEAD", false},
      {"/player/hls.min.js", get_call("/player/hls.min.js"), not_get, "GET,HEAD", false},
      {"/api", get_call("/api"), not_get, "GET,HEAD", true},
      {"/api/", get_call("/api/"), not_get, "GET,HEAD", true},
      {"/api/state", get_call("/api/state"), not_get, "GET,HEAD", true},
      {"/api/draw", json_post("/api/draw", json_stroke), not_post, "POST", true},
      {"/api/draw/clear", {"POST", "/api/draw/clear"}, not_post, "POST", true},
      {"/snapshot/program.jpg", get_call("/snapshot/program.jpg"), not_get, "GET,HEAD", true},
      {"/snapshot/input/1.jpg", get_call("/snapshot/input/1.jpg"), not_get, "GET,HEAD", true},
  };
  // With a password set and no key sent, a 405 below can only mean that the method is judged
  // before the key.
  live.ctx.password->set("pw");
  for (const auto& route : routes) {
    for (const char* method : route.refused) {
      // Sent with no body and no content type, so neither can be the cause of the refusal.
      const Reply reply = fetch(port(), {method, route.target});
      EXPECT_EQ(reply.status, 405) << method << " " << route.target;
      EXPECT_EQ(reply.header("allow"), route.allow) << method << " " << route.target;
      EXPECT_EQ(reply.header("content-type"), "(none)") << method << " " << route.target;
      EXPECT_EQ(reply.header("x-content-type-options"), "nosniff") << method << " " << route.target;
      EXPECT_EQ(reply.body, "") << method << " " << route.target;
    }
    const Reply reply = fetch(port(), route.taken);
    if (route.keyed) {
      EXPECT_EQ(reply.status, 401) << route.target;
      EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8") << route.target;
      EXPECT_EQ(reply.body, unauthorised_body) << route.target;
    } else {
      EXPECT_EQ(reply.status, 200) << route.target;
    }
  }
  // A 401 must also leave no trace: the valid stroke posted to /api/draw without the key must not
  // have been stored.
  EXPECT_TRUE(queued().empty());
  EXPECT_TRUE(live.engine->strokes.lock()->empty());
}

// The sources of a policy's script-src directive, in order.
std::vector<std::string> script_sources(const std::string& policy) {
  // For "script-src 'nonce-a' 'self'; img-src x" this gives 'nonce-a' and 'self', quotes kept. A
  // policy without the directive gives an empty list.
  const auto start = policy.find("script-src ");
  if (start == std::string::npos) return {};
  // When the directive is the last one, find() returns npos; the count is then larger than what is
  // left, and substr() stops at the end of the policy.
  std::istringstream directive(policy.substr(start, policy.find(';', start) - start));
  // The empty braces are the end-of-stream iterator, so the words are split at white space.
  std::vector<std::string> sources{std::istream_iterator<std::string>(directive), {}};
  // The first word is the directive's own name, not a source.
  sources.erase(sources.begin());
  return sources;
}

// Scripts the server itself serves are its pages' own and the pinned player: no other origin's.
TEST_F(RemoteServerTest, PagesCarryAPolicyWithTheirScriptsNonceAndOnlyTheServersScripts) {
  for (const char* target : {"/", "/telestrator", "/livelan"}) {
    const Reply reply = get(target + std::string("?key=pw"));
    // Opened with ?key=, a page must not pass the key on in Referer.
    EXPECT_EQ(reply.header("referrer-policy"), "no-referrer") << target;
    const std::string policy = reply.header("content-security-policy");
    // Points at the opening quote. The text searched for is 7 characters long, hence the 7s below:
    // in 'nonce-abc' at position 0 the value starts at 7, the closing quote is at 10, and the
    // length is 10 - 0 - 7 = 3.
    const auto start = policy.find("'nonce-");
    ASSERT_NE(start, std::string::npos) << policy;
    const std::string nonce = policy.substr(start + 7, policy.find('\'', start + 7) - start - 7);
    // A browser runs an inline script only if its nonce equals the one in the header, so the two
    // must come from the same reply.
    EXPECT_NE(reply.body.find("<script nonce=\"" + nonce + "\">"), std::string::npos) << target;
    // Compares the whole list, so one more allowed source fails the test.
    EXPECT_EQ(script_sources(policy), (std::vector<std::string>{"'nonce-" + nonce + "'", "'self'"})) << target;
    EXPECT_NE(get(target).header("content-security-policy"), policy) << "a fresh nonce per page";
  }
}

TEST_F(RemoteServerTest, HeadAnswersAsGetWithoutBodyAndQueuesNothing) {
  // Without a program picture the snapshot route would answer 503 and the comparison would not
  // cover a real JPEG.
  live.engine->monitors.lock()->program = std::make_shared<picture::Frame>(*picture::Frame::solid(64, 36, 0xFF1E140A));
  for (const char* target : {"/", "/api/state", "/api?Function=Cut", "/snapshot/program.jpg", "/livelan/live.m3u8",
                             "/livelan/segment00001.ts", "/player/hls.min.js"}) {
    const Reply got = get(target);
    const Reply head = fetch(port(), {"HEAD", target});
    EXPECT_EQ(head.status, got.status) << target;
    EXPECT_EQ(head.header("content-type"), got.header("content-type")) << target;
    // HEAD must announce the length that GET would send. The pages carry a new nonce each time, so
    // this also needs nonces of one fixed length.
    EXPECT_EQ(head.header("content-length"), std::to_string(got.body.size())) << target;
    EXPECT_EQ(head.body, "") << target;
  }
  // Both the GET and the HEAD of /api?Function=Cut were answered 200; a HEAD that acted would
  // leave a second Cut here.
  EXPECT_EQ(queued(), std::vector<Action>{Action::Cut{}}) << "only the GET queued";
  // HEAD is accepted only where GET is, not on a POST route.
  EXPECT_EQ(fetch(port(), {"HEAD", "/api/draw/clear"}).status, 405);
}

TEST_F(RemoteServerTest, HostMustNameThisMachineOrAnAddress) {
  struct HostCase {
    std::string host;
    int status;
  };
  // Zero-filled and passed one byte short, so the name is terminated even if gethostname() cuts
  // it.
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  // The port and the letter case must not matter, and this machine's name counts with or without
  // .local. 127.0.0.1.evil.example starts like an address but is a name, so a check of the
  // beginning alone would wrongly let it in.
  const std::vector<HostCase> cases{
      {"127.0.0.1:8090", 200}, {"192.168.1.20", 200},         {"[::1]:8090", 200},   {"LOCALHOST:1", 200},
      {std::string(name), 200}, {std::string(name) + ".local:80", 200}, {"evil.example", 403},
      {"evil.example:8090", 403}, {"127.0.0.1.evil.example", 403}, {"[nonsense]", 403},
  };
  // No password is set, so a 403 here comes from the Host rule and not from the key.
  for (const auto& c : cases) EXPECT_EQ(get("/api/state", {"Host: " + c.host}).status, c.status) << c.host;

  // HTTP/1.0 tools send no Host at all; an HTTP/1.1 request must, and two Hosts are malformed.
  EXPECT_EQ(raw_exchange(port(), "GET /api/state HTTP/1.0\r\n\r\n").substr(0, 12), "HTTP/1.0 200");
  // The first 12 characters are the version and the status code, which is all these raw answers
  // are compared by.
  EXPECT_EQ(raw_exchange(port(), "GET /api/state HTTP/1.1\r\n\r\n").substr(0, 12), "HTTP/1.1 400");
  // Two Hosts give 400, not the 403 of a foreign name: the request is malformed before either name
  // is judged.
  EXPECT_EQ(raw_exchange(port(), "GET /api/state HTTP/1.1\r\nHost: a\r\nHost: b\r\nConnection: close\r\n\r\n").substr(0, 12),
            "HTTP/1.1 400");
}

TEST_F(RemoteServerTest, RequestsTheParserRefusesAreAnsweredAndTheServerStays) {
  // One header line of over 9000 bytes, more than the server accepts.
  const std::string big_header = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Fill: " + std::string(9000, 'a') + "\r\n\r\n";
  EXPECT_EQ(raw_exchange(port(), big_header).substr(0, 12), "HTTP/1.1 431");
  EXPECT_EQ(raw_exchange(port(), "NONSENSE\r\n\r\n").substr(0, 12), "HTTP/1.1 400");
  // Only the length is announced and no body follows, so the server must refuse on the number
  // alone instead of waiting for the bytes.
  EXPECT_EQ(raw_exchange(port(), "POST /api/draw HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999\r\n\r\n").substr(0, 12),
            "HTTP/1.1 413");
  EXPECT_EQ(get("/api/state").status, 200);
}

TEST_F(RemoteServerTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  // Both requests go out together. The first does not ask to close, so the connection must outlive
  // its answer; the second does, which ends the exchange.
  const std::string two = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nGET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  const std::string answer = raw_exchange(port(), two);
  EXPECT_EQ(answer.find("HTTP/1.1 200"), 0u);
  // Searching from 10 skips the status line at 0, so only a second answer can match.
  EXPECT_NE(answer.find("HTTP/1.1 200", 10), std::string::npos);
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
