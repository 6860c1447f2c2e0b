/*
 * Gives the tests two ways to talk to a server on the loopback address: fetch sends a well-formed
 * request through libcurl and collects status, headers and body, while raw_exchange sends bytes
 * exactly as given, so malformed requests are possible too. HeldPort occupies a port for as long
 * as it lives.
 */
#include "http_client.hpp"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>

namespace zelvan::studio::remote::testing {
namespace {

// Returning fewer bytes than were offered would make curl abort the transfer.
std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Called once per header line. The status line and the closing blank line have no colon and are
// skipped. "Content-Type: text/html\r\n" is stored as "content-type" with "text/html", and a
// repeated name keeps its last value.
std::size_t keep_header(char* data, std::size_t size, std::size_t count, void* out) {
  const std::string line(data, size * count);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    // For a blank value the search gives npos, and npos + 1 is 0, so the whole string is erased.
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    (*static_cast<std::map<std::string, std::string>*>(out))[name] = value;
  }
  return size * count;
}

}  // namespace

// The status is written only after a completed transfer, so a refused connection or a timeout
// leaves it at its initial value.
Reply fetch(std::uint16_t port, const Call& call) {
  Reply reply;
  const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + call.target;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 10000L);
  // Without this curl would resolve "/../" itself, and the server would never see such a path.
  curl_easy_setopt(curl.get(), CURLOPT_PATH_AS_IS, 1L);
  // The "host!" prefix makes curl read the text as an address or host name, not as an interface
  // name.
  const std::string from = "host!" + call.from;
  if (!call.from.empty()) curl_easy_setopt(curl.get(), CURLOPT_INTERFACE, from.c_str());
  // A HEAD answer has no body even when it states a length, so curl must be told not to wait for
  // one.
  if (call.method == "HEAD") curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  else if (call.method != "GET") curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, call.method.c_str());
  if (call.method == "POST") {
    // curl keeps only the pointer, so call.body must live until the transfer ends; the explicit
    // size lets it contain zero bytes.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, call.body.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
  }
  curl_slist* list = nullptr;
  // curl adds a content type of its own to a POST unless told not to.
  if (call.method == "POST") list = curl_slist_append(list, "Content-Type:");
  // An empty "Expect:" stops curl from announcing a large body and waiting for a 100 Continue.
  list = curl_slist_append(list, "Expect:");
  for (const auto& header : call.headers) list = curl_slist_append(list, header.c_str());
  // curl does not copy the list, so it is owned here until after the transfer.
  const std::unique_ptr<curl_slist, void (*)(curl_slist*)> owned(list, curl_slist_free_all);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, keep_header);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);
  if (curl_easy_perform(curl.get()) == CURLE_OK) curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

std::string raw_exchange(std::uint16_t port, const std::string& bytes, int max_wait_ms) {
  RawSocket socket(port);
  socket.send(bytes);
  return socket.receive(std::chrono::milliseconds(max_wait_ms));
}

// The port is left at zero, so the system picks one at bind and getsockname reads it back.
HeldPort::HeldPort(bool every_address) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(every_address ? INADDR_ANY : INADDR_LOOPBACK);
  socklen_t length = sizeof at;
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd_, 1) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
    // Saved first because close may overwrite errno; the close is needed here since a throwing
    // constructor never reaches the destructor.
    const int error = errno;
    ::close(fd_);
    throw std::system_error(error, std::generic_category(), "listen");
  }
  port_ = ntohs(at.sin_port);
}

HeldPort::~HeldPort() { ::close(fd_); }

}  // namespace zelvan::studio::remote::testing
