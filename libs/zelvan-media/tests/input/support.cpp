/*
 * Shared helpers for the input tests: they make media files, serve one over HTTP, capture log
 * lines and read single pixels. Clips and pictures are built by GStreamer pipelines that run to
 * their end before the helper returns. The HTTP server runs on a thread of its own and can be
 * stopped and started again on the same port, which lets a test play out a lost and returning
 * stream. Its running flag is what ends that thread, so it is set before the thread starts and
 * cleared before it is joined.
 */
#include "input/support.hpp"

#include <arpa/inet.h>
#include <fstream>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "zelvan/media/gst.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::media::testing {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The description must name its file sink "out". A failed ASSERT leaves only this function, so the
// caller carries on and has to check for itself that it got a usable file.
void encode(const std::string& description, const std::filesystem::path& path) {
  init_gstreamer();
  auto parsed = gst::parse_pipeline(description);
  ASSERT_TRUE(parsed) << parsed.error().message();
  gst::Pipeline pipeline(std::move(parsed).value());
  // The lookup returns a new reference, which adopt takes over.
  gst::Element out = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
  ASSERT_TRUE(out);
  // Set before the pipeline starts, since the sink opens its file then. Passing the path as a
  // property also spares it from quoting in the description.
  g_object_set(out.get(), "location", path.c_str(), nullptr);
  ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  gst::Bus bus = pipeline.bus();
  // End of stream is posted only after the sink has received everything, including what the muxer
  // writes last. No message within 120 s gives null.
  gst::Message done = gst::Message::adopt(gst_bus_timed_pop_filtered(
      bus.get(), 120 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
  ASSERT_TRUE(done) << "encoding " << path << " did not finish";
  ASSERT_EQ(GST_MESSAGE_TYPE(done.get()), GST_MESSAGE_EOS) << "encoding " << path << " failed";
}

void encode_clip(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, double seconds,
                 bool transport_stream) {
  // Fractions are cut off. Half a second gives 15 frames and 25 sound buffers, 24000 samples, so
  // both tracks end together.
  const int frames = static_cast<int>(seconds * 30);
  const int sound_buffers = static_cast<int>(seconds * 50);  // 960 samples at 48 kHz each
  // The sound branch joins the muxer through the closing "mux.". Both sources need a buffer count,
  // as they would otherwise run on and the end of stream would never come. A key frame comes at
  // least every 15 frames, half a second.
  encode("videotestsrc num-buffers=" + std::to_string(frames) + " pattern=ball ! video/x-raw,width=" +
             std::to_string(width) + ",height=" + std::to_string(height) +
             ",framerate=30/1 ! videoconvert ! x264enc speed-preset=ultrafast key-int-max=15 ! h264parse ! " +
             (transport_stream ? "mpegtsmux" : "mp4mux") +
             " name=mux ! filesink name=out "
             "audiotestsrc num-buffers=" +
             std::to_string(sound_buffers) +
             " samplesperbuffer=960 freq=440 ! audio/x-raw,rate=48000 ! audioconvert ! avenc_aac ! aacparse ! mux.",
         path);
}

void encode_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
  encode("videotestsrc num-buffers=1 pattern=white ! video/x-raw,format=RGBA,width=" + std::to_string(width) +
             ",height=" + std::to_string(height) + " ! pngenc ! filesink name=out",
         path);
}

// --- HTTP -----------------------------------------------------------------------------------

HttpFileServer::HttpFileServer(std::filesystem::path file) : file_(std::move(file)) { start(); }

// A thread that is still joinable when destroyed would terminate the process.
HttpFileServer::~HttpFileServer() { stop(); }

// The port outlives stop(), so an address handed out earlier works again after a restart.
std::string HttpFileServer::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + file_.filename().string();
}

void HttpFileServer::start() {
  if (running_) return;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_);
  // The port of a server that was stopped may take a moment to be free again.
  bool bound = false;
  // Up to 100 tries 50 ms apart, about five seconds.
  for (int attempt = 0; attempt < 100 && !bound; ++attempt) {
    bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (!bound) std::this_thread::sleep_for(50ms);
  }
  if (!bound || listen(fd, 8) != 0) {
    close(fd);
    throw std::runtime_error("the test HTTP server cannot listen");
  }
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // With port 0 the system picks a free one; keeping the number makes the next start() bind the
  // same port.
  port_ = ntohs(address.sin_port);
  listener_ = fd;
  // Must come before the thread, whose loop would otherwise end at once.
  running_ = true;
  thread_ = std::thread([this, fd] { serve(fd); });
}

void HttpFileServer::stop() {
  if (!running_) return;
  running_ = false;
  // Joined before the listener closes, so the thread never polls a descriptor that is closed or
  // already reused. The request count is kept across restarts.
  thread_.join();
  close(listener_);
  listener_ = -1;
}

void HttpFileServer::serve(int listener) {
  const std::string body = read_file(file_);
  while (running_) {
    pollfd waiting{listener, POLLIN, 0};
    // Wakes every 100 ms to notice stop() even when nobody connects.
    if (poll(&waiting, 1, 100) <= 0) continue;
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Read the request head; its contents do not matter: every request gets the whole file.
    std::string head;
    char chunk[1024];
    // The blank line ending the head may be split between two reads, so the whole head is searched
    // each time.
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{client, POLLIN, 0};
      if (poll(&readable, 1, 2000) <= 0) break;
      const ssize_t n = recv(client, chunk, sizeof(chunk), 0);
      if (n <= 0) break;
      head.append(chunk, static_cast<std::size_t>(n));
    }
    // Counted even when the head was cut short or timed out.
    ++requests_;
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < reply.size() && running_;) {
      // May take only part of the reply. MSG_NOSIGNAL turns a client that hung up into an error
      // instead of a signal that would kill the tests.
      const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    shutdown(client, SHUT_RDWR);
    close(client);
  }
}

// --- Display and sound servers ----------------------------------------------------------------

LogWatch::LogWatch(const std::string& target) {
  // One sink per target for the whole process: a logger's sink list must not change while
  // other threads may log.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt>> sinks;
  std::lock_guard lock(mutex);
  auto& slot = sinks[target];
  if (!slot) {
    // Holds the latest 256 lines. Watches on one target share them, so lines logged before a watch
    // was made can be found too.
    slot = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    logger(target)->sinks().push_back(slot);
  }
  sink_ = slot;
}

bool LogWatch::saw(const std::string& text) const {
  for (const auto& line : sink_->last_formatted())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::array<std::uint8_t, 4> pixel(const picture::Frame& frame, std::uint32_t x, std::uint32_t y) {
  // Rows are packed, four bytes a pixel: at width 160, x 2 and y 1 start at byte 648. Widening y
  // first keeps the product from wrapping at 32 bits. The caller keeps x and y inside the frame.
  const std::size_t at = (std::size_t{y} * frame.width + x) * 4;
  return {frame.data[at], frame.data[at + 1], frame.data[at + 2], frame.data[at + 3]};
}

}  // namespace zelvan::media::testing
