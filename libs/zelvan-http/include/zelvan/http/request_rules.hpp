#pragma once
// The rules every request's header must keep whatever a service answers, checked once the header
// is read, and the status each failed read is refused with. Both services close the connection
// after a refusal, so bytes a client hid behind a request it framed ambiguously are never read
// as a request of their own.
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/system/error_code.hpp>
#include <optional>

#include "zelvan/beast/http_fields.hpp"

namespace zelvan::http {

// What a request's header breaks, in the category "zelvan.http".
enum class RequestError {
  // A Transfer-Encoding whose last coding is not "chunked" (the body's end cannot be known), a
  // chunked coding given twice, or any Transfer-Encoding in an HTTP/1.0 request.
  bad_transfer_encoding = 1,
  // A coding other than "chunked" before the final "chunked" ("gzip, chunked"): never decoded here.
  unknown_transfer_coding,
  // An HTTP/1.1 request without a Host, or any request with more than one.
  bad_host,
};

boost::system::error_code make_error_code(RequestError error);

// The first rule `header` breaks, or no error.
boost::system::error_code check_header(const boost::beast::http::request_header<>& header);

// The status a read that failed with `ec` is answered with before the connection closes (400,
// 413, 431, 501), or none when the client went away or took too long, which ends the connection
// unanswered.
std::optional<boost::beast::http::status> refusal_status(const boost::system::error_code& ec);

// Whether the client waits for "100 Continue" before sending the body (an HTTP/1.1 request
// expecting "100-continue").
bool expects_continue(const boost::beast::http::request_header<>& header);

}  // namespace zelvan::http

template <>
struct boost::system::is_error_code_enum<zelvan::http::RequestError> : std::true_type {};
