/*
 * Drives an output in real time, waits for its status and reads back the files it wrote. `feed`
 * plays the mixer's part on the calling thread, and `Feeder` repeats it on a thread of its own
 * while a test does something else. The waits poll `Output::status` and return the last status
 * both on success and on timeout, so callers must check what they got. Files are examined three
 * ways: by GStreamer's discoverer, by the ffprobe program and by walking the MP4 boxes directly.
 * The first two report failure in an `error` field.
 */
#include "output_support.hpp"

#include <arpa/inet.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <gst/pbutils/pbutils.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "zelvan/base/log.hpp"

namespace zelvan::media::testing {

void init_gst() {
  // A local static is initialised once, even with several threads calling, so every helper can
  // call this freely.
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

// Blocks for about `length`, pushing one tick and then sleeping until the next is due. `config`
// must be the one the output was started with, as picture size and tick length are taken from it.
void feed(Output& output, const OutputConfig& config, std::chrono::milliseconds length,
          std::uint32_t leave_out_every) {
  // Two pictures in turn, so the encoder has motion to code.
  const picture::SharedFrame frames[] = {
      std::make_shared<const picture::Frame>(picture::Frame::solid(config.width, config.height, 0xFF2040C0).value()),
      std::make_shared<const picture::Frame>(picture::Frame::solid(config.width, config.height, 0xFFC04020).value()),
  };
  // Sound is 48 kHz stereo, interleaved: 1600 sample frames or 3200 floats per tick at 30 fps. The
  // division drops any remainder, so rates that divide 48000 keep sound and pictures level.
  const std::size_t sample_frames = 48000 / config.fps;
  std::vector<float> sound(sample_frames * 2);
  const auto tick = std::chrono::nanoseconds(1'000'000'000 / config.fps);
  // Whole ticks only: 1500 ms at 33333333 ns gives 45, and a length below one tick pushes nothing.
  const auto ticks = length / tick;
  auto due = std::chrono::steady_clock::now();
  // Runs on from tick to tick, so the tone has no jump where one buffer meets the next.
  std::uint64_t sample = 0;
  for (std::int64_t i = 0; i < ticks; ++i) {
    for (std::size_t s = 0; s < sample_frames; ++s, ++sample) {
      const float v = 0.2f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(sample) / 48000.0f);
      sound[2 * s] = sound[2 * s + 1] = v;
    }
    // With 3, ticks 2, 5 and 8 go without a picture; with 1, all of them do.
    const bool left_out = leave_out_every != 0 && i % leave_out_every == leave_out_every - 1;
    // The picture changes every 15 ticks, half a second at 30 fps.
    output.push(left_out ? nullptr : frames[(i / 15) % 2], sound, due);
    // The deadline advances by a fixed step rather than from the current time, so a slow push or a
    // late wake-up does not add up over the run.
    due += tick;
    std::this_thread::sleep_until(due);
  }
}

OutputStatus wait_for(const Output& output, const std::function<bool(const OutputStatus&)>& done,
                      std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Read before the clock is checked, so even a zero timeout looks at the status once.
    OutputStatus s = output.status();
    if (done(s) || std::chrono::steady_clock::now() >= end) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

OutputStatus wait_live(const Output& output, std::chrono::milliseconds timeout) {
  // Failed ends the wait too, so a broken output is reported at once instead of after the full
  // timeout.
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
  // A result other than OK can come without a `GError`, hence the fixed text as a substitute.
  if (!info || gst_discoverer_info_get_result(info) != GST_DISCOVERER_OK) {
    out.error = err ? err->message : "not discovered";
  } else {
    // The duration is in nanoseconds: 1500000000 becomes 1.5.
    out.seconds = static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND;
    // Describes the first stream of the list and then frees the list. A file without such a stream
    // gives a null list and an empty text. The name belongs to the caps, so it is copied into
    // `text` while they are still held.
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
  // An error and an info may both be set after one call, so each is released on its own.
  g_clear_error(&err);
  if (info) g_object_unref(info);
  g_object_unref(discoverer);
  return out;
}

// Hops from header to header without reading the contents. A header is a big-endian 32-bit size,
// which includes the header, and a four-letter type: bytes 00 00 00 20 mean the next box starts 32
// bytes on.
std::vector<TopBox> top_level_boxes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const auto end = std::filesystem::file_size(file);
  std::vector<TopBox> boxes;
  for (std::uint64_t at = 0; at + 8 <= end;) {
    unsigned char head[16] = {};
    in.seekg(static_cast<std::streamoff>(at));
    // Reads enough for the long header. This can run past the end only when fewer than 16 bytes
    // are left, and then no further box fits after this one.
    in.read(reinterpret_cast<char*>(head), 16);
    std::uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = size << 8 | head[i];
    // Size 1 means that the real size is in the 8 bytes after the type. The initial 1 needs no
    // clearing, as eight shifts by 8 push it out of the 64 bits.
    if (size == 1)
      for (int i = 8; i < 16; ++i) size = size << 8 | head[i];
    // Size 0 means the box reaches to the end of the file.
    if (size == 0) size = end - at;
    // Less than a header cannot be a box, and a step of zero would loop forever.
    if (size < 8) break;
    boxes.push_back({std::string(reinterpret_cast<char*>(head) + 4, 4), size});
    at += size;
  }
  return boxes;
}

std::vector<std::string> box_types(const std::vector<TopBox>& boxes) {
  std::vector<std::string> out;
  for (const auto& b : boxes) out.push_back(b.type);
  return out;
}

std::uint64_t ProbedPackets::bytes() const {
  std::uint64_t total = 0;
  for (const auto size : sizes) total += size;
  return total;
}

ProbedPackets ffprobe(const std::filesystem::path& file) {
  ProbedPackets out;
  // Prints plain key=value lines. Error output goes into the same pipe, so ffprobe's complaints,
  // or the shell's when the program is missing, are read along with the values.
  const std::string command = "ffprobe -v error -show_data_hash MD5 -show_entries format=duration:packet=size,data_hash "
                              "-of default=nw=1 '" + file.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    out.error = "could not run ffprobe";
    return out;
  }
  std::string text;
  char buf[4096];
  while (const auto n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
  const int status = ::pclose(pipe);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Any line without one of the three known keys is taken as an error message, and values found
    // before it are kept. A recording cut short can thus have both packets and an `error`.
    if (line.starts_with("size=")) out.sizes.push_back(std::stoull(line.substr(5)));
    else if (line.starts_with("data_hash=")) out.hashes.push_back(line.substr(10));
    else if (line.starts_with("duration=")) out.seconds = std::atof(line.c_str() + 9);
    else out.error += line + "\n";
  }
  // Covers a failure that printed nothing, so that an empty `error` does mean success.
  if (status != 0 && out.error.empty()) out.error = "ffprobe failed (scripts/setup installs ffmpeg)";
  return out;
}

// `config` is copied but `output` is held by reference, so the output must outlive the feeder.
// `running_` is declared before `thread_` and is therefore set before the thread reads it. Feeding
// 200 ms at a time bounds how long the destructor waits.
Feeder::Feeder(Output& output, const OutputConfig& config)
    : thread_([this, &output, config] {
        while (running_) feed(output, config, std::chrono::milliseconds(200));
      }) {}

Feeder::~Feeder() {
  running_ = false;
  thread_.join();
}

LogCapture::LogCapture()
    : log_(logger("zelvan_media::output")), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(200)) {
  // Level and message without a time stamp, so tests can compare whole lines. The ring holds 200
  // records and then drops the oldest.
  sink_->set_pattern("%l %v");
  log_->sinks().push_back(sink_);
}

// Removes the last sink of the list, so captures that overlap must end in the reverse order of
// their start.
LogCapture::~LogCapture() { log_->sinks().pop_back(); }

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> out = sink_->last_formatted();
  for (auto& line : out) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  }
  return out;
}

// Port 0, left by the zeroed address, asks the system to choose one, and `getsockname` reads the
// choice back. Closing the socket gives the port up again, so it should be used soon.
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
