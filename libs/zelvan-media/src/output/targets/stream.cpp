// Network streams: RTMP, RTMPS or SRT, with a key and an optional delay.
#include <algorithm>
#include <fmt/format.h>
#include <glib.h>

#include "output/description_parts.hpp"
#include "output/targets.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media::output {
namespace {

constexpr std::uint64_t ns_per_second = 1'000'000'000;

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char c) { return p == g_ascii_tolower(c); });
}

// Everything after "srt://"/"rtmp://" up to the first "@" of the authority: user and password.
std::string_view url_credentials(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  const auto authority = url.substr(scheme + 3);
  const auto end = authority.find_first_of("/?#");
  const auto at = authority.substr(0, end).rfind('@');
  return at == std::string_view::npos ? std::string_view{} : authority.substr(0, at);
}

// Values of the SRT query options that carry secrets ("passphrase", "streamid").
std::vector<std::string_view> secret_query_values(std::string_view url) {
  std::vector<std::string_view> out;
  const auto q = url.find('?');
  if (q == std::string_view::npos) return out;
  std::string_view query = url.substr(q + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const auto amp = query.find('&');
    const auto pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    const auto key = pair.substr(0, eq);
    if (key == "passphrase" || key == "streamid") out.push_back(pair.substr(eq + 1));
  }
  return out;
}

// What the stream's address is built from: the real URL and key, or, for the text that is
// logged and shown, the URL with its secrets masked and the mask for the key. Masking the parts
// before they are encoded and quoted leaves no form of a secret to search for afterwards.
struct StreamParts {
  std::string url;
  std::string key;
  bool shown = false;
};

Result<std::string> stream_sink(const StreamParts& s, const OutputConfig& c, const ElementProbe& installed) {
  std::string sink;
  if (starts_with_ascii_nocase(s.url, "srt://")) {
    std::string address = s.url;
    if (!s.key.empty()) {
      // The key joins an existing query instead of starting a second one.
      const auto q = address.find('?');
      const char* separator = q == std::string::npos                                  ? "?"
                              : (address.back() == '?' || address.back() == '&') ? ""
                                                                                   : "&";
      address += fmt::format("{}streamid={}", separator, s.shown ? s.key : percent_encode(s.key));
    }
    sink = fmt::format("mpegtsmux name=mux alignment=7 latency={} ! srtsink uri=\"{}\" wait-for-connection=false",
                       300000000, quote(address));
  } else if (starts_with_ascii_nocase(s.url, "rtmp://") || starts_with_ascii_nocase(s.url, "rtmps://")) {
    std::string address = s.url;
    if (!s.key.empty()) {
      const auto end = address.find_last_not_of('/');
      address = fmt::format("{}/{}", address.substr(0, end == std::string::npos ? 0 : end + 1), s.key);
    }
    const std::string rtmp = installed("rtmp2sink") ? fmt::format("rtmp2sink location=\"{}\"", quote(address))
                                                    : fmt::format("rtmpsink location=\"{} live=1\"", quote(address));
    sink = fmt::format("flvmux name=mux streamable=true latency={} ! queue ! {}", 300000000, rtmp);
  } else {
    return Error("URL must start with rtmp://, rtmps:// or srt://");
  }
  if (c.stream_delay_secs != 0) {
    // The delay queue sits right after the muxer.
    const auto split = sink.find(" ! ");
    sink = fmt::format("{} ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=0 min-threshold-time={} ! {}",
                       sink.substr(0, split), std::uint64_t{c.stream_delay_secs} * ns_per_second,
                       sink.substr(split + 3));
  }
  return sink;
}

}  // namespace

using Descriptor = TargetDescriptor<OutputTarget::Stream>;

Result<std::string> Descriptor::pipeline(const OutputTarget::Stream& target, const PipelineBuild& build) {
  auto enc = encoders(build.config, build.installed);
  if (!enc) return std::move(enc).error();
  const StreamParts parts =
      build.shown ? StreamParts{mask_each(target.url, secrets(target)),
                                target.key.empty() ? std::string{} : std::string(mask), true}
                  : StreamParts{target.url, target.key, false};
  auto sink = stream_sink(parts, build.config, build.installed);
  if (!sink) return std::move(sink).error();
  return audio_video(build.config, *enc, *sink);
}

std::string Descriptor::debug_fields(const OutputTarget::Stream& target) {
  return fmt::format("url: {}, key: {}", debug_string(mask_each(target.url, secrets(target))),
                     debug_string(target.key.empty() ? "" : mask));
}

std::vector<std::string_view> Descriptor::secrets(const OutputTarget::Stream& target) {
  std::vector<std::string_view> raw;
  if (!target.key.empty()) raw.push_back(target.key);
  if (const auto cred = url_credentials(target.url); !cred.empty()) raw.push_back(cred);
  for (const auto v : secret_query_values(target.url)) {
    if (!v.empty()) raw.push_back(v);
  }
  return raw;
}

}  // namespace zelvan::media::output
