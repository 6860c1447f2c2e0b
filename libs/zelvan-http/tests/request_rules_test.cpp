// The rules every request's header keeps, read from real header text: framing by
// Transfer-Encoding, the Host, and the interim answer a client waits for.
#include "zelvan/http/request_rules.hpp"

#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <optional>
#include <string>

namespace {

namespace beast_http = boost::beast::http;
using zelvan::http::check_header;
using zelvan::http::refusal_status;

// The header of `text` as the parser reads it; the test fails when it does not.
beast_http::request_header<> header_of(const std::string& text) {
  beast_http::request_parser<beast_http::empty_body> parser;
  // Without eager parsing, put stops after the header, so a request that announces a body needs
  // none here.
  parser.eager(false);
  boost::system::error_code ec;
  parser.put(boost::asio::buffer(text), ec);
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_FALSE(ec) << ec.message() << ": " << text;
  EXPECT_TRUE(parser.is_header_done()) << text;
  // Returned by value, so the header outlives the parser.
  return parser.release().base();
}

// The codings are judged as one list, even across repeated fields. When the last is not chunked,
// or chunked appears twice, the answer is 400. When a single chunked ends the list but another
// coding comes before it, the framing is clear and only the coding is unsupported, so it is 501:
// identity and chunked in two fields give 501, while "chunked, identity" gives 400. Letter case
// and empty list elements make no difference.
TEST(RequestRulesTest, TransferEncodingMustEndInOneChunked) {
  const struct {
    const char* fields;
    std::optional<beast_http::status> refused;
  } cases[] = {
      {"Transfer-Encoding: chunked\r\n", std::nullopt},
      {"Transfer-Encoding: CHUNKED\r\n", std::nullopt},
      {"Transfer-Encoding: , chunked ,\r\n", std::nullopt},
      {"Transfer-Encoding: xchunked\r\n", beast_http::status::bad_request},
      {"Transfer-Encoding: chunked, identity\r\n", beast_http::status::bad_request},
      {"Transfer-Encoding: identity\r\n", beast_http::status::bad_request},
      {"Transfer-Encoding: \r\n", beast_http::status::bad_request},
      {"Transfer-Encoding: chunked;x=1\r\n", beast_http::status::bad_request},
      {"Transfer-Encoding: identity\r\nContent-Length: 5\r\n", beast_http::status::bad_request},
      {"Transfer-Encoding: chunked, chunked\r\n", beast_http::status::bad_request},
      {"Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n", beast_http::status::not_implemented},
      {"Transfer-Encoding: gzip, chunked\r\n", beast_http::status::not_implemented},
  };
  for (const auto& c : cases) {
    // Each case brings its own line ends, so the last "\r\n" is the blank line that closes the
    // header.
    const std::string text = std::string("POST / HTTP/1.1\r\nHost: a\r\n") + c.fields + "\r\n";
    EXPECT_EQ(refusal_status(check_header(header_of(text))), c.refused) << c.fields;
  }
  // HTTP/1.0 knows no transfer coding: a body framed by one cannot be trusted.
  EXPECT_EQ(refusal_status(check_header(header_of("POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n"))),
            beast_http::status::bad_request);
}

// HTTP/1.0 may leave Host out, but neither version may repeat it, not even with the same value.
TEST(RequestRulesTest, HttpOneOneNeedsExactlyOneHost) {
  const struct {
    const char* request;
    bool refused;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nHost:\r\n\r\n", false},  // empty is allowed; the service judges the name
      {"GET / HTTP/1.1\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nHost: a\r\nHost: a\r\n\r\n", true},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", true},
  };
  for (const auto& c : cases) {
    const auto status = refusal_status(check_header(header_of(c.request)));
    // Every refusal here is a 400; an accepted header gives no status at all.
    EXPECT_EQ(status, c.refused ? std::optional(beast_http::status::bad_request) : std::nullopt) << c.request;
  }
}

// Errors that a client can still be told about become a status: 431 for a header over its limit,
// 413 for a body over its limit, 400 for malformed input. The rest give no status.
TEST(RequestRulesTest, ReadFailuresMapToTheirRefusals) {
  EXPECT_EQ(refusal_status(beast_http::error::header_limit), beast_http::status::request_header_fields_too_large);
  EXPECT_EQ(refusal_status(beast_http::error::body_limit), beast_http::status::payload_too_large);
  EXPECT_EQ(refusal_status(beast_http::error::bad_method), beast_http::status::bad_request);
  EXPECT_EQ(refusal_status(beast_http::error::bad_transfer_encoding), beast_http::status::bad_request);
  // The client left or took too long: nothing to answer.
  EXPECT_EQ(refusal_status(beast_http::error::end_of_stream), std::nullopt);
  // Here the stream ended in the middle of a message, whereas end_of_stream means it ended between
  // messages.
  EXPECT_EQ(refusal_status(beast_http::error::partial_message), std::nullopt);
  EXPECT_EQ(refusal_status(boost::beast::error::timeout), std::nullopt);
  // Success also gives no status, so an empty result alone does not tell a good read from a lost
  // client; the caller has to look at the error code as well.
  EXPECT_EQ(refusal_status({}), std::nullopt);
}

// The field's value is compared without regard to case. The version decides too: the same field in
// an HTTP/1.0 request counts for nothing, as that version has no interim answers.
TEST(RequestRulesTest, OnlyAnHttpOneOneClientWaitsForContinue) {
  EXPECT_TRUE(zelvan::http::expects_continue(header_of("POST / HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\n\r\n")));
  EXPECT_TRUE(zelvan::http::expects_continue(header_of("POST / HTTP/1.1\r\nHost: a\r\nExpect: 100-Continue\r\n\r\n")));
  EXPECT_FALSE(zelvan::http::expects_continue(header_of("POST / HTTP/1.1\r\nHost: a\r\n\r\n")));
  EXPECT_FALSE(zelvan::http::expects_continue(header_of("POST / HTTP/1.0\r\nExpect: 100-continue\r\n\r\n")));
}

}  // namespace
