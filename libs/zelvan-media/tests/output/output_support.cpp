#include "output_support.hpp"

#include <arpa/inet.h>
#include <cmath>
#include <gst/pbutils/pbutils.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "zelvan/base/log.hpp"

namespace zelvan::media::testing {

void init_gst() {
  static const bool done = [] {
    gst_init(nullptr, nullptr);
    return true;
  }();
  (void)done;
}

void GstTempEnv::SetUp() {
  init_gst();
  TempEnv::SetUp();
}

OutputConfig small_config(std::uint32_t fps) {
  OutputConfig c;
  c.width = 320;
  c.height = 240;
  c.fps = fps;
  c.bitrate_kbps = 800;
  return c;
}

void feed(Output& output, const OutputConfig& config, std::chrono::milliseconds length) {
  // Two pictures in turn, so the encoder has motion to code.
  const SharedFrame frames[] = {
      std::make_shared<const Frame>(Frame::solid(config.width, config.height, 0xFF2040C0).value()),
      std::make_shared<const Frame>(Frame::solid(config.width, config.height, 0xFFC04020).value()),
  };
  const std::size_t sample_frames = 48000 / config.fps;
  std::vector<float> sound(sample_frames * 2);
  const auto tick = std::chrono::nanoseconds(1'000'000'000 / config.fps);
  const auto ticks = length / tick;
  auto due = std::chrono::steady_clock::now();
  std::uint64_t sample = 0;
  for (std::int64_t i = 0; i < ticks; ++i) {
    for (std::size_t s = 0; s < sample_frames; ++s, ++sample) {
      const float v = 0.2f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(sample) / 48000.0f);
      sound[2 * s] = sound[2 * s + 1] = v;
    }
    output.push(frames[(i / 15) % 2], sound, due);
    due += tick;
    std::this_thread::sleep_until(due);
  }
}

OutputStatus wait_for(const Output& output, const std::function<bool(const OutputStatus&)>& done,
                      std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    OutputStatus s = output.status();
    if (done(s) || std::chrono::steady_clock::now() >= end) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

OutputStatus wait_live(const Output& output, std::chrono::milliseconds timeout) {
  return wait_for(
      output, [](const OutputStatus& s) { return s.kind == OutputStatus::Live || s.kind == OutputStatus::Failed; },
      timeout);
}

OutputStatus wait_ended(const Output& output, std::chrono::milliseconds timeout) {
  return wait_for(
      output, [](const OutputStatus& s) { return s.kind == OutputStatus::Stopped || s.kind == OutputStatus::Failed; },
      timeout);
}

MediaInfo discover(const std::filesystem::path& file) {
  init_gst();
  MediaInfo out;
  GError* err = nullptr;
  GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, &err);
  if (!discoverer) {
    out.error = err ? err->message : "no discoverer";
    g_clear_error(&err);
    return out;
  }
  const std::string uri = gst::take_string(gst_filename_to_uri(file.c_str(), nullptr));
  GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri.c_str(), &err);
  if (!info || gst_discoverer_info_get_result(info) != GST_DISCOVERER_OK) {
    out.error = err ? err->message : "not discovered";
  } else {
    out.seconds = static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND;
    auto caps_text = [](GList* streams, bool name_only) {
      std::string text;
      if (streams) {
        const gst::Caps caps =
            gst::Caps::adopt(gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(streams->data)));
        if (caps) {
          text = name_only ? gst_structure_get_name(gst_caps_get_structure(caps.get(), 0))
                           : gst::take_string(gst_caps_to_string(caps.get()));
        }
      }
      gst_discoverer_stream_info_list_free(streams);
      return text;
    };
    out.video = caps_text(gst_discoverer_info_get_video_streams(info), true);
    out.audio = caps_text(gst_discoverer_info_get_audio_streams(info), false);
  }
  g_clear_error(&err);
  if (info) g_object_unref(info);
  g_object_unref(discoverer);
  return out;
}

LogCapture::LogCapture()
    : log_(logger("zelvan_media::output")), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(200)) {
  sink_->set_pattern("%l %v");
  log_->sinks().push_back(sink_);
}

LogCapture::~LogCapture() { log_->sinks().pop_back(); }

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> out = sink_->last_formatted();
  for (auto& line : out) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  }
  return out;
}

std::uint16_t free_port(int socket_type) {
  const int fd = ::socket(AF_INET, socket_type, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace zelvan::media::testing
