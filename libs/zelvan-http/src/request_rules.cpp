/*
 * Judges a parsed request header and turns read errors into statuses. check_header tests the
 * transfer encoding first, then the Host count, and returns the first failure as an error in this
 * file's own category. refusal_status later takes that error, or one from Beast's parser, and
 * picks the status to answer with, or none. The order of its tests matters, since specific errors
 * are singled out before their whole category is.
 */
#include "zelvan/http/request_rules.hpp"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zelvan::http {
namespace {

namespace beast_http = boost::beast::http;
using boost::system::error_code;

class RequestCategory : public boost::system::error_category {
 public:
  const char* name() const noexcept override { return "zelvan.http"; }
  std::string message(int value) const override {
    switch (static_cast<RequestError>(value)) {
      case RequestError::bad_transfer_encoding: return "the request's transfer encoding does not end in chunked";
      case RequestError::unknown_transfer_coding: return "the request's transfer coding is not supported";
      case RequestError::bad_host: return "the request needs exactly one Host";
    }
    return "unknown request error";
  }
};

const RequestCategory& request_category() {
  // One object serves all errors, since categories are compared by identity.
  static const RequestCategory category;
  return category;
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

// The codings of every Transfer-Encoding field, in order, without empty list elements.
std::vector<std::string_view> transfer_codings(const beast_http::request_header<>& header) {
  std::vector<std::string_view> codings;
  // Repeated fields count as one list: "gzip" and "chunked" in two fields give the same result as
  // "gzip, chunked" in one. The views point into the header and are valid only while it is
  // unchanged.
  const auto [first, last] = header.equal_range(beast_http::field::transfer_encoding);
  for (auto field = first; field != last; ++field) {
    std::string_view value(field->value().data(), field->value().size());
    while (!value.empty()) {
      const auto comma = value.find(',');
      std::string_view coding = value.substr(0, comma);
      // Without a comma the rest was the last element, and an empty value ends the loop. "gzip, ,
      // chunked" is cut into "gzip", " " and " chunked"; trimming empties the second, so two
      // codings remain.
      value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
      while (!coding.empty() && is_space(coding.front())) coding.remove_prefix(1);
      while (!coding.empty() && is_space(coding.back())) coding.remove_suffix(1);
      if (!coding.empty()) codings.push_back(coding);
    }
  }
  return codings;
}

bool is_chunked(std::string_view coding) {
  return boost::beast::iequals(boost::beast::string_view(coding.data(), coding.size()), "chunked");
}

error_code check_transfer_encoding(const beast_http::request_header<>& header) {
  if (header.count(beast_http::field::transfer_encoding) == 0) return {};
  // Beast's version is major times ten plus minor, so HTTP/1.0 is 10 and HTTP/1.1 is 11.
  if (header.version() < 11) return RequestError::bad_transfer_encoding;
  const auto codings = transfer_codings(header);
  // A field holding only commas or blanks yields no codings, and is refused before back() is
  // called on an empty vector.
  if (codings.empty() || !is_chunked(codings.back())) return RequestError::bad_transfer_encoding;
  // Looks at all codings but the last: "chunked, chunked" fails here, while "gzip, chunked" passes
  // and is reported below as unsupported.
  for (std::size_t i = 0; i + 1 < codings.size(); ++i)
    if (is_chunked(codings[i])) return RequestError::bad_transfer_encoding;
  if (codings.size() > 1) return RequestError::unknown_transfer_coding;
  return {};
}

}  // namespace

error_code make_error_code(RequestError error) { return {static_cast<int>(error), request_category()}; }

error_code check_header(const beast_http::request_header<>& header) {
  if (const auto ec = check_transfer_encoding(header)) return ec;
  const auto hosts = header.count(beast_http::field::host);
  // An HTTP/1.0 request may have no Host, but two are refused in either version.
  if (hosts > 1 || (hosts == 0 && header.version() >= 11)) return RequestError::bad_host;
  return {};
}

std::optional<beast_http::status> refusal_status(const error_code& ec) {
  if (!ec) return std::nullopt;
  // Must come before the category test, which would turn this error into a 400 instead of a 501.
  if (ec == RequestError::unknown_transfer_coding) return beast_http::status::not_implemented;
  if (ec.category() == request_category()) return beast_http::status::bad_request;
  if (ec == beast_http::error::header_limit) return beast_http::status::request_header_fields_too_large;
  if (ec == beast_http::error::body_limit) return beast_http::status::payload_too_large;
  // Any of Beast's HTTP errors would do here; bad_target only serves to reach their category.
  const bool beast_error = ec.category() == beast_http::make_error_code(beast_http::error::bad_target).category();
  // The client closing before or inside a request is no malformed request.
  if (beast_error && ec != beast_http::error::end_of_stream && ec != beast_http::error::partial_message)
    return beast_http::status::bad_request;
  // Timeouts, resets and other socket errors belong to other categories and end up here, as do the
  // two closing errors excluded above.
  return std::nullopt;
}

bool expects_continue(const beast_http::request_header<>& header) {
  if (header.version() < 11) return false;
  const auto expect = header[beast_http::field::expect];
  // A missing Expect field reads as an empty string, which does not match; letter case is ignored.
  return boost::beast::iequals(expect, "100-continue");
}

}  // namespace zelvan::http
