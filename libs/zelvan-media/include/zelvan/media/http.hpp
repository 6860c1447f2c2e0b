#pragma once
// A small HTTP client for the documents that title inputs poll: GET only, http and https only
// (redirects included), with a limit on the whole request's time and on the body's size that
// are enforced while the reply arrives, so a slow or endless server costs at most both limits.
//
// Threads: one client belongs to one thread; clients on different threads run at once.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "zelvan/base/result.hpp"

namespace zelvan::media {

struct HttpLimits {
  // Name resolution, connecting, sending, waiting and reading the body, together.
  std::chrono::milliseconds timeout{2000};
  std::size_t max_body_bytes = 10 * 1024 * 1024;
};

class HttpClient {
 public:
  explicit HttpClient(HttpLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The body of a GET of `url` as UTF-8 text. Fails with the transfer's message, with
  // "http status: N" for a status of 400 or higher, or when the body is too long or not UTF-8.
  // Up to 10 redirects are followed.
  Result<std::string> get_text(const std::string& url);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan::media
