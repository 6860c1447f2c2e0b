/*
 * Turns a pipeline's error message into a short cause that an operator can act on. The error's
 * domain and code choose the wording first; for a generic stream failure with no missing decoder,
 * a connection to the source's server is then tried, and a failure found there replaces that
 * wording. The display form of an address is made separately, with its credentials masked, and the
 * bus watch passes that form back in as the source, so the probe works from the masked text.
 */
#include "input/error_text.hpp"

#include <cerrno>
#include <fmt/format.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "zelvan/media/gst.hpp"

namespace zelvan::media {

namespace {

// Only `text` is lowered, and only its ASCII letters, so `part` must be given in lower case.
bool contains(std::string_view text, std::string_view part) {
  const std::string lower = gst::take_string(g_ascii_strdown(text.data(), static_cast<gssize>(text.size())));
  return lower.find(part) != std::string::npos;
}

std::string cause(const GError& error, std::string_view debug, std::string_view missing) {
  const std::string_view text = error.message ? error.message : "";
  const auto both = fmt::format("{} {}", text, debug);
  // Comes before the domain checks because the refusal may be told only in the debug text, under a
  // code that would give a vaguer answer.
  if (contains(both, "connection refused")) return "connection refused";
  if (error.domain == GST_RESOURCE_ERROR) {
    switch (error.code) {
      case GST_RESOURCE_ERROR_NOT_FOUND: return "not found";
      case GST_RESOURCE_ERROR_NOT_AUTHORIZED: return "access refused";
      case GST_RESOURCE_ERROR_OPEN_READ:
      case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
      case GST_RESOURCE_ERROR_READ: return fmt::format("cannot be read ({})", text);
      default: break;
    }
  }
  if (error.domain == GST_STREAM_ERROR) {
    switch (error.code) {
      case GST_STREAM_ERROR_TYPE_NOT_FOUND:
      case GST_STREAM_ERROR_WRONG_TYPE: return "not a video or sound file";
      case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        return missing.empty() ? std::string("no decoder is installed for its format")
                               : fmt::format("no decoder is installed for its format ({})", missing);
      case GST_STREAM_ERROR_DECODE:
      case GST_STREAM_ERROR_DEMUX: return fmt::format("damaged or unreadable ({})", text);
      case GST_STREAM_ERROR_FAILED:
        // This code is a catch-all, so the more telling signs are tried first: a decoder reported
        // missing earlier, then failed negotiation in the debug text.
        if (!missing.empty()) return fmt::format("no decoder is installed for its format ({})", missing);
        if (contains(debug, "not-negotiated")) return "its pictures or sound could not be converted for the studio";
        return fmt::format("playback stopped ({})", text);
      default: break;
    }
  }
  if (error.domain == GST_CORE_ERROR && error.code == GST_CORE_ERROR_MISSING_PLUGIN)
    return missing.empty() ? std::string("no decoder is installed for its format")
                           : fmt::format("no decoder is installed for its format ({})", missing);
  // Codes without a wording of their own keep GStreamer's text.
  return std::string(text);
}

// The limit applies to each address tried, and does not cover the name lookup.
constexpr int probe_timeout_ms = 2000;

// For a network address whose pipeline stopped without saying why: whether its server can be
// reached at all ("" when it can, or when the address names no host).
std::string reachability(const std::string& address) {
  gchar* scheme = nullptr;
  gchar* host = nullptr;
  gint port = -1;
  // A plain file path is not a network URI and ends here, so local files are never probed.
  if (!g_uri_split_network(address.c_str(), G_URI_FLAGS_NONE, &scheme, &host, &port, nullptr)) return {};
  const std::string name = gst::take_string(host);
  const std::string kind = gst::take_string(scheme);
  if (name.empty()) return {};
  if (port <= 0) {
    static constexpr std::pair<std::string_view, int> defaults[] = {
        {"http", 80}, {"https", 443}, {"rtsp", 554}, {"rtmp", 1935}, {"rtmps", 443}};
    for (const auto& [s, p] : defaults)
      if (kind == s) port = p;
    if (port <= 0) return {};
  }
  addrinfo hints{};
  // Asking for stream sockets keeps the lookup from listing the same address once for each socket
  // type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return fmt::format("the address {} was not found", name);
  std::string reason = "no answer from the server";
  for (addrinfo* a = found; a; a = a->ai_next) {
    // Non-blocking, so that connect returns at once and the wait is bounded by poll instead of the
    // system's much longer timeout.
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int error = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, probe_timeout_ms) == 1) {
        // Writable only means that the attempt has finished; SO_ERROR tells how, with 0 for
        // connected.
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
      } else {
        error = ETIMEDOUT;
      }
    }
    ::close(fd);
    // One address that answers is enough and clears what earlier ones gave.
    if (error == 0) {
      reason.clear();
      break;
    }
    // A refusal outlasts a later timeout, as it is the more exact reason.
    if (error == ECONNREFUSED) reason = "connection refused";
  }
  ::freeaddrinfo(found);
  return reason;
}

}  // namespace

std::string shown_source(std::string_view uri) {
  if (uri.empty()) return {};
  const std::string text(uri);
  if (text.starts_with("file://")) {
    gchar* path = g_filename_from_uri(text.c_str(), nullptr, nullptr);
    if (path) return gst::take_string(path);
  }
  const auto scheme = text.find("://");
  if (scheme == std::string::npos) return text;
  const auto authority_end = text.find_first_of("/?#", scheme + 3);
  const auto at = text.rfind('@', authority_end == std::string::npos ? text.size() : authority_end);
  if (at == std::string::npos || at < scheme + 3) return text;
  return text.substr(0, scheme + 3) + "****" + text.substr(at);
}

std::string input_error_text(GstMessage* message, std::string_view source, std::string_view missing) {
  GError* err = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &err, &debug);
  const gst::GErrorPtr error = gst::GErrorPtr::adopt(err);
  const std::string detail = gst::take_string(debug);
  std::string why = error ? cause(*error.get(), detail, missing) : std::string("unknown error");
  // The network source stopped without a reason of its own: ask the server.
  if (error && error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_FAILED && missing.empty())
    if (auto unreachable = reachability(std::string(source)); !unreachable.empty()) why = std::move(unreachable);
  return source.empty() ? why : fmt::format("{}: {}", source, why);
}

}  // namespace zelvan::media
