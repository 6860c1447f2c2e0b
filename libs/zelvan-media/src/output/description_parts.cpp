/*
 * Builds the pieces of GStreamer launch text for an output: a raw picture source, a raw sound
 * source, an encoder for each, and their join at a muxer named mux. video_to_encoder extends
 * video_source, encoders returns both encoder texts or the first error, and audio_video strings
 * them together with the caller's sink text. The remaining functions turn paths, strings and keys
 * into text that can be shown or put in a URI.
 */
#include "output/description_parts.hpp"

#include <fmt/format.h>
#include <glib.h>

#include "zelvan/media/gst.hpp"

namespace zelvan::media::output {

std::string path_text(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  return gst::take_string(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
}

std::string debug_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // As a signed char, a UTF-8 byte from 0x80 up would be negative and count as a control
    // character; unsigned, it reaches the last branch and passes unchanged.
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

std::string percent_encode(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    // The test ignores the locale and sees single bytes, so a space gives %20 and a two-byte
    // letter such as U+00E9 gives %C3%A9.
    if (g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

std::string video_source(const OutputConfig& c) {
  return fmt::format(
      "appsrc name=vsrc is-live=true format=time do-timestamp=false "
      "caps=video/x-raw,format=RGBA,width={},height={},framerate={}/1,pixel-aspect-ratio=1/1 ! "
      "videoconvert n-threads=2",
      c.width, c.height, c.fps);
}

std::string video_to_encoder(const OutputConfig& c) {
  // Conversion and encoding each have a thread, so a picture is converted while the one before
  // it is encoded: in one thread the two took most of a frame period at 720p and the output fell
  // behind. One picture between them keeps the delay bounded.
  return video_source(c) +
         " ! video/x-raw,format=I420 ! queue max-size-buffers=1 max-size-bytes=0 max-size-time=0";
}

std::string audio_source() {
  return fmt::format(
      "appsrc name=asrc is-live=true format=time do-timestamp=false "
      "caps=audio/x-raw,format=F32LE,rate={},channels={},layout=interleaved ! queue ! audioconvert ! "
      "audioresample",
      48000, 2);
}

Result<Encoders> encoders(const OutputConfig& c, const ElementProbe& installed, KeyFrames key_frames) {
  auto video = video_encoder(c.encoder, c.fps, c.bitrate_kbps, installed, key_frames);
  if (!video) return std::move(video).error();
  auto audio = audio_encoder(installed);
  if (!audio) return std::move(audio).error();
  return Encoders{std::move(*video), std::move(*audio)};
}

std::string audio_video(const OutputConfig& c, const Encoders& enc, std::string_view sink) {
  // Both branches end at mux, which sink must declare. The queue before it gives each branch its
  // own thread, so a muxer waiting for sound does not stall the picture.
  return fmt::format(
      "{} ! {} ! video/x-h264,profile=main ! h264parse config-interval=-1 ! queue ! mux. "
      "{} ! {} ! aacparse ! queue ! mux. {}",
      video_to_encoder(c), enc.video, audio_source(), enc.audio, sink);
}

}  // namespace zelvan::media::output
