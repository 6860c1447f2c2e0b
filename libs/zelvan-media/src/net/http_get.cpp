#include <curl/curl.h>
#include <fmt/format.h>

#include "zelvan/base/utf8.hpp"
#include "zelvan/media/http.hpp"

namespace zelvan::media {
namespace {

// libcurl's global set-up, and OpenSSL's beneath it, is done while the program loads, on the
// main thread before any other starts, as libcurl asks: not by whichever poll thread makes the
// first client, which would also leave OpenSSL's per-thread state with a short-lived thread.
[[maybe_unused]] const CURLcode curl_setup = curl_global_init(CURL_GLOBAL_DEFAULT);

struct Body {
  std::string text;
  std::size_t limit = 0;
  bool too_long = false;
};

// Stops the transfer as soon as the body would pass the limit.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t bytes = size * count;
  if (bytes > body->limit - body->text.size()) {
    body->too_long = true;
    return 0;
  }
  body->text.append(data, bytes);
  return bytes;
}

}  // namespace

struct HttpClient::Impl {
  HttpLimits limits;
  CURL* curl = nullptr;
  char message[CURL_ERROR_SIZE]{};
};

HttpClient::HttpClient(HttpLimits limits) : impl_(std::make_unique<Impl>()) {
  impl_->limits = limits;
  impl_->curl = curl_easy_init();
}

HttpClient::~HttpClient() {
  if (impl_->curl) curl_easy_cleanup(impl_->curl);
}

Result<std::string> HttpClient::get_text(const std::string& url) {
  CURL* curl = impl_->curl;
  if (!curl) return Error("the HTTP client could not be created");
  Body body;
  body.limit = impl_->limits.max_body_bytes;
  impl_->message[0] = '\0';
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // A URL from a form or a project must not reach files, mail or other protocols, not even
  // through a redirect.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(impl_->limits.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.limit));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, impl_->message);

  const CURLcode code = curl_easy_perform(curl);
  const auto too_long = [&] { return Error(fmt::format("response body exceeds {} bytes", body.limit)); };
  if (body.too_long || code == CURLE_FILESIZE_EXCEEDED) return too_long();
  if (code != CURLE_OK)
    return Error(impl_->message[0] != '\0' ? std::string(impl_->message) : std::string(curl_easy_strerror(code)));
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) return Error(fmt::format("http status: {}", status));
  if (!utf8::valid(body.text)) return Error("response body is not valid UTF-8");
  return std::move(body.text);
}

}  // namespace zelvan::media
