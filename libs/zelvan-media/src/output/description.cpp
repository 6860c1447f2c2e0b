// Launch descriptions of the output targets, the debug text of a target and the masking of its
// secrets.
#include <algorithm>
#include <fmt/format.h>
#include <glib.h>
#include <system_error>
#include <vector>

#include "zelvan/media/output.hpp"

namespace zelvan::media {

namespace {

constexpr std::uint64_t ns_per_second = 1'000'000'000;
constexpr std::string_view mask = "****";

// A path as text; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  return gst::take_string(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
}

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char c) { return p == g_ascii_tolower(c); });
}

// Every byte outside the URI's unreserved set as %XX, so a key cannot end the query value or
// add socket options of its own.
std::string percent_encode(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

// `text` with its %XX escapes decoded; empty when an escape is malformed or decodes to NUL.
std::string percent_decode(const std::string& text) {
  return gst::take_string(g_uri_unescape_string(text.c_str(), nullptr));
}

std::string video_source(const OutputConfig& c) {
  return fmt::format(
      "appsrc name=vsrc is-live=true format=time do-timestamp=false "
      "caps=video/x-raw,format=RGBA,width={},height={},framerate={}/1,pixel-aspect-ratio=1/1 ! videoconvert",
      c.width, c.height, c.fps);
}

std::string audio_source() {
  return fmt::format(
      "appsrc name=asrc is-live=true format=time do-timestamp=false "
      "caps=audio/x-raw,format=F32LE,rate={},channels={},layout=interleaved ! queue ! audioconvert ! "
      "audioresample",
      48000, 2);
}

struct Encoders {
  std::string video;
  std::string audio;
};

Result<Encoders> encoders(const OutputConfig& c, const ElementProbe& installed,
                          output::KeyFrames key_frames = output::KeyFrames::AlsoAtSceneChanges) {
  auto video = output::video_encoder(c.encoder, c.fps, c.bitrate_kbps, installed, key_frames);
  if (!video) return std::move(video).error();
  auto audio = output::audio_encoder(installed);
  if (!audio) return std::move(audio).error();
  return Encoders{std::move(*video), std::move(*audio)};
}

std::string audio_video(const OutputConfig& c, const Encoders& enc, std::string_view sink) {
  return fmt::format(
      "{} ! video/x-raw,format=I420 ! {} ! video/x-h264,profile=main ! h264parse config-interval=-1 ! queue ! mux. "
      "{} ! {} ! aacparse ! queue ! mux. {}",
      video_source(c), enc.video, audio_source(), enc.audio, sink);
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
                       300000000, output::quote(address));
  } else if (starts_with_ascii_nocase(s.url, "rtmp://") || starts_with_ascii_nocase(s.url, "rtmps://")) {
    std::string address = s.url;
    if (!s.key.empty()) {
      const auto end = address.find_last_not_of('/');
      address = fmt::format("{}/{}", address.substr(0, end == std::string::npos ? 0 : end + 1), s.key);
    }
    const std::string rtmp = installed("rtmp2sink")
                                 ? fmt::format("rtmp2sink location=\"{}\"", output::quote(address))
                                 : fmt::format("rtmpsink location=\"{} live=1\"", output::quote(address));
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

namespace output {

std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

namespace {

Result<std::string> description(const OutputTarget& target, const OutputConfig& config,
                                const ElementProbe& installed, bool shown) {
  if (const auto* r = std::get_if<OutputTarget::Record>(&target.value)) {
    auto enc = encoders(config, installed);
    if (!enc) return std::move(enc).error();
    return audio_video(config, *enc,
                       fmt::format("{} name=mux ! filesink location=\"{}\"", muxer(r->container),
                                   quote(path_text(r->path))));
  }
  if (const auto* s = std::get_if<OutputTarget::Stream>(&target.value)) {
    auto enc = encoders(config, installed);
    if (!enc) return std::move(enc).error();
    const StreamParts parts = shown ? StreamParts{mask_secrets(s->url, target),
                                                  s->key.empty() ? std::string{} : std::string(mask), true}
                                    : StreamParts{s->url, s->key, false};
    auto sink = stream_sink(parts, config, installed);
    if (!sink) return std::move(sink).error();
    return audio_video(config, *enc, *sink);
  }
  if (const auto* h = std::get_if<OutputTarget::Hls>(&target.value)) {
    std::error_code ec;
    std::filesystem::create_directories(h->dir, ec);
    if (ec) return Error(ec.message());
    auto enc = encoders(config, installed, output::KeyFrames::WhenAsked);
    if (!enc) return std::move(enc).error();
    const std::string dir = path_text(h->dir);
    // Every segment begins with a key frame and the encoder "venc" makes one only when asked,
    // every two seconds by the pictures' time (output.cpp): the segmenter asking as well put a
    // second one a frame after each, and every other segment held a single frame; a key frame
    // at a cut would end a segment early; counted in frames, dropped pictures stretch segments.
    return fmt::format(
        "hlssink2 name=hls location=\"{}\" playlist-location=\"{}\" target-duration=2 max-files=10 playlist-length=6 "
        "send-keyframe-requests=false "
        "{} ! video/x-raw,format=I420 ! {} name=venc ! video/x-h264,profile=main ! h264parse ! hls.video {} ! {} ! "
        "aacparse ! hls.audio",
        quote(dir + "/segment%05d.ts"), quote(dir + "/live.m3u8"), video_source(config), enc->video, audio_source(),
        enc->audio);
  }
  if (const auto* v = std::get_if<OutputTarget::VirtualCamera>(&target.value)) {
    return fmt::format("{} ! video/x-raw,format=YUY2 ! v4l2sink device=\"{}\" sync=false {} ! fakesink sync=false",
                       video_source(config), quote(v->device), audio_source());
  }
  const auto& n = std::get<OutputTarget::Ndi>(target.value);
  if (!installed("ndisink"))
    return Error("NDI is not installed (install the NDI runtime and the GStreamer NDI plugin)");
  return fmt::format(
      "ndisinkcombiner name=c ! ndisink ndi-name=\"{}\" {} ! video/x-raw,format=UYVY ! c.video {} ! "
      "audio/x-raw,format=F32LE ! c.audio",
      quote(n.name), video_source(config), audio_source());
}

}  // namespace

Result<std::string> pipeline_description(const OutputTarget& target, const OutputConfig& config,
                                         const ElementProbe& installed) {
  return description(target, config, installed, false);
}

Result<std::string> shown_description(const OutputTarget& target, const OutputConfig& config,
                                      const ElementProbe& installed) {
  return description(target, config, installed, true);
}

std::string mask_secrets(std::string_view text, const OutputTarget& target) {
  std::string out(text);
  const auto* s = std::get_if<OutputTarget::Stream>(&target.value);
  if (!s) return out;
  std::vector<std::string_view> raw;
  if (!s->key.empty()) raw.push_back(s->key);
  if (const auto cred = url_credentials(s->url); !cred.empty()) raw.push_back(cred);
  for (const auto v : secret_query_values(s->url)) {
    if (!v.empty()) raw.push_back(v);
  }
  // Each secret as typed, as quoted inside a launch-description value, percent-encoded as in an
  // SRT query, and percent-decoded as a URI parser reports it.
  std::vector<std::string> secrets;
  for (const auto secret : raw) {
    const std::string typed(secret);
    for (const std::string& form : {typed, percent_encode(typed), percent_decode(typed)}) {
      if (form.empty()) continue;
      secrets.push_back(form);
      secrets.push_back(quote(form));
    }
  }
  // Longest first, so a secret that contains another is masked whole.
  std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (const auto& secret : secrets) {
    for (auto at = out.find(secret); at != std::string::npos; at = out.find(secret, at + mask.size()))
      out.replace(at, secret.size(), mask);
  }
  return out;
}

}  // namespace output

namespace {

// A string of the debug text in quotes, escaped so that it reads back unambiguously: `"` and `\`
// get a backslash, control characters read `\n`, `\r`, `\t` or `\u{1b}`.
std::string debug_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += fmt::format("\\u{{{:x}}}", byte);
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string describe(const OutputTarget& target) {
  return std::visit(
      [&](const auto& t) -> std::string {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, OutputTarget::Record>)
          return fmt::format("Record {{ path: {}, container: {} }}", debug_string(path_text(t.path)),
                             name(t.container));
        else if constexpr (std::is_same_v<T, OutputTarget::Stream>)
          return fmt::format("Stream {{ url: {}, key: {} }}", debug_string(output::mask_secrets(t.url, target)),
                             debug_string(t.key.empty() ? "" : mask));
        else if constexpr (std::is_same_v<T, OutputTarget::Hls>)
          return fmt::format("Hls {{ dir: {} }}", debug_string(path_text(t.dir)));
        else if constexpr (std::is_same_v<T, OutputTarget::VirtualCamera>)
          return fmt::format("VirtualCamera {{ device: {} }}", debug_string(t.device));
        else
          return fmt::format("Ndi {{ name: {} }}", debug_string(t.name));
      },
      target.value);
}

}  // namespace zelvan::media
