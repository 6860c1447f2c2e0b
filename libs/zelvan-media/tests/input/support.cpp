#include "input/support.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "zelvan/media/devices.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/base/log.hpp"

extern char** environ;

namespace zelvan::media::testing {
namespace {

// A server process bound to this one: it gets SIGKILL when we die and SIGTERM when we end.
class Child {
 public:
  // `keep_fd` stays open in the child (for Xvfb's -displayfd).
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env, int keep_fd = -1) {
    std::vector<std::string> env_strings(extra_env);
    for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env_strings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      // Keep the child's output off the test's.
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep_fd) close(fd);
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(20ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

 private:
  pid_t pid_ = -1;
};

bool can_connect(const std::string& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

// --- Fake capture devices -------------------------------------------------------------------

struct FakeDeviceSpec {
  const char* name;
  const char* device_class;
  const char* factory;
  // Set as the element's name, so a test can tell which device made it.
  const char* element_name;
  bool output_monitor = false;
  // v4l2src only: the device node it opens.
  const char* node = nullptr;
};

// What the provider called "zelvantestdevices" offers.
const FakeDeviceSpec test_devices[] = {
    {"Nova HD Webcam Q20", "Video/Source", "videotestsrc", "nova-camera"},
    {"Built-in Audio Analog Stereo", "Audio/Source", "audiotestsrc", "builtin-mic"},
    {"Nova HD Webcam Q20 Analog Stereo", "Audio/Source", "audiotestsrc", "nova-mic"},
    {"Orbit Left Mic", "Audio/Source", "audiotestsrc", "orbit-left"},
    {"Orbit Right Mic", "Audio/Source", "audiotestsrc", "orbit-right"},
    {"Zeta 1a2b 3c4d", "Audio/Source", "audiotestsrc", "zeta-mic"},
    {"Twin Cam", "Video/Source", "videotestsrc", "first-twin"},
    {"Twin Cam", "Video/Source", "videotestsrc", "second-twin"},
    {"Studio Output Monitor", "Audio/Source", "audiotestsrc", "output-monitor", true},
    {"Broken Cam", "Video/Source", "zelvan-no-such-element", "broken"},
    {"Ghost Cam", "Video/Source", "v4l2src", "ghost", false, "/dev/zelvan-no-such-video"},
};
// What the provider posing as the PipeWire one offers (never to be listed).
const FakeDeviceSpec pipewire_devices[] = {
    {"PipeWire Camera", "Video/Source", "videotestsrc", "pipewire-camera"},
};

struct FakeDevice {
  GstDevice parent;
  const FakeDeviceSpec* spec;
};
struct FakeDeviceClass {
  GstDeviceClass parent_class;
};
struct FakeProvider {
  GstDeviceProvider parent;
};
struct FakeProviderClass {
  GstDeviceProviderClass parent_class;
};

G_DEFINE_TYPE(FakeDevice, fake_device, GST_TYPE_DEVICE)
G_DEFINE_TYPE(FakeProvider, fake_provider, GST_TYPE_DEVICE_PROVIDER)

GstElement* fake_device_create_element(GstDevice* device, const gchar*) {
  const FakeDeviceSpec* spec = reinterpret_cast<FakeDevice*>(device)->spec;
  GstElement* element = gst_element_factory_make(spec->factory, spec->element_name);
  if (!element) return nullptr;
  if (spec->node)
    g_object_set(element, "device", spec->node, nullptr);
  else
    g_object_set(element, "is-live", TRUE, nullptr);
  return element;
}

void fake_device_class_init(FakeDeviceClass* klass) {
  GST_DEVICE_CLASS(klass)->create_element = fake_device_create_element;
}
void fake_device_init(FakeDevice*) {}

GList* fake_provider_probe(GstDeviceProvider* provider) {
  GstDeviceProviderFactory* factory = gst_device_provider_get_factory(provider);
  const bool pipewire = std::string_view(GST_OBJECT_NAME(factory)) == "pipewiredeviceprovider";
  GList* out = nullptr;
  auto add = [&](const FakeDeviceSpec& spec) {
    const gst::Structure properties = gst::Structure::adopt(gst_structure_new(
        "properties", "device.class", G_TYPE_STRING, spec.output_monitor ? "monitor" : "sound", nullptr));
    const gst::Caps caps = gst::Caps::adopt(gst_caps_new_empty_simple(
        std::string_view(spec.device_class).starts_with("Video") ? "video/x-raw" : "audio/x-raw"));
    // The device keeps copies of both.
    auto* device = static_cast<FakeDevice*>(g_object_new(fake_device_get_type(), "display-name", spec.name,
                                                         "device-class", spec.device_class, "caps", caps.get(),
                                                         "properties", properties.get(), nullptr));
    device->spec = &spec;
    out = g_list_append(out, device);
  };
  if (pipewire) {
    for (const auto& spec : pipewire_devices) add(spec);
  } else {
    for (const auto& spec : test_devices) add(spec);
  }
  return out;
}

void fake_provider_class_init(FakeProviderClass* klass) {
  GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
  provider->probe = fake_provider_probe;
  gst_device_provider_class_set_static_metadata(provider, "Zelvan test devices", "Source/Video/Audio",
                                                "Cameras and microphones made of test sources", "Zelvan");
}
void fake_provider_init(FakeProvider*) {}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void init_gstreamer() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return done();
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvan-input-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
    return std::filesystem::path(pattern);
  }();
  // Removed at exit, after the servers that live in it.
  static const struct Remove {
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  } remove;
  return dir;
}

void encode(const std::string& description, const std::filesystem::path& path) {
  init_gstreamer();
  auto parsed = gst::parse_pipeline(description);
  ASSERT_TRUE(parsed) << parsed.error().message();
  gst::Pipeline pipeline(std::move(parsed).value());
  gst::Element out = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
  ASSERT_TRUE(out);
  g_object_set(out.get(), "location", path.c_str(), nullptr);
  ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  gst::Bus bus = pipeline.bus();
  gst::Message done = gst::Message::adopt(gst_bus_timed_pop_filtered(
      bus.get(), 120 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
  ASSERT_TRUE(done) << "encoding " << path << " did not finish";
  ASSERT_EQ(GST_MESSAGE_TYPE(done.get()), GST_MESSAGE_EOS) << "encoding " << path << " failed";
}

void encode_clip(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, double seconds,
                 bool transport_stream) {
  const int frames = static_cast<int>(seconds * 30);
  const int sound_buffers = static_cast<int>(seconds * 50);  // 960 samples at 48 kHz each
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

HttpFileServer::~HttpFileServer() { stop(); }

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
  port_ = ntohs(address.sin_port);
  listener_ = fd;
  running_ = true;
  thread_ = std::thread([this, fd] { serve(fd); });
}

void HttpFileServer::stop() {
  if (!running_) return;
  running_ = false;
  thread_.join();
  close(listener_);
  listener_ = -1;
}

void HttpFileServer::serve(int listener) {
  const std::string body = read_file(file_);
  while (running_) {
    pollfd waiting{listener, POLLIN, 0};
    if (poll(&waiting, 1, 100) <= 0) continue;
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Read the request head; its contents do not matter: every request gets the whole file.
    std::string head;
    char chunk[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{client, POLLIN, 0};
      if (poll(&readable, 1, 2000) <= 0) break;
      const ssize_t n = recv(client, chunk, sizeof(chunk), 0);
      if (n <= 0) break;
      head.append(chunk, static_cast<std::size_t>(n));
    }
    ++requests_;
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < reply.size() && running_;) {
      const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    shutdown(client, SHUT_RDWR);
    close(client);
  }
}

// --- Display and sound servers ----------------------------------------------------------------

const std::string& x_display() {
  static const std::string display = [] {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    static Child xvfb({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x360x24",
                       "-nolisten", "tcp"},
                      {}, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    pollfd readable{fds[0], POLLIN, 0};
    while (poll(&readable, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    return ":" + number;
  }();
  setenv("DISPLAY", display.c_str(), 1);
  return display;
}

void pulse_server() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::filesystem::path dir = scratch_dir() / "pulse";
    std::filesystem::create_directories(dir / "runtime");
    const std::string socket_path = (dir / "native").string();
    static Child pulse({"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--disallow-exit", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_path,
                        "--load=module-null-sink sink_name=zelvan_out", "--load=module-always-sink"},
                       {"HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
                        "PULSE_RUNTIME_PATH=" + (dir / "runtime").string()});
    if (!wait_until([&] { return can_connect(socket_path); }))
      throw std::runtime_error("PulseAudio did not start");
    setenv("PULSE_SERVER", ("unix:" + socket_path).c_str(), 1);
  });
}

std::string pactl(const std::string& arguments) {
  pulse_server();
  FILE* p = popen(("pactl " + arguments + " 2>/dev/null").c_str(), "r");
  std::string out;
  char chunk[256];
  while (p && fgets(chunk, sizeof(chunk), p)) out += chunk;
  if (p) pclose(p);
  return out;
}

void register_fake_devices() {
  static std::once_flag once;
  std::call_once(once, [] {
    init_gstreamer();
    pulse_server();
    gst_device_provider_register(nullptr, "zelvantestdevices", GST_RANK_PRIMARY, fake_provider_get_type());
    gst_device_provider_register(nullptr, "pipewiredeviceprovider", GST_RANK_PRIMARY, fake_provider_get_type());
  });
}

void fake_devices() {
  register_fake_devices();
  ASSERT_TRUE(devices::wait_ready(long_wait));
}

LogWatch::LogWatch(const std::string& target) {
  // One sink per target for the whole process: a logger's sink list must not change while
  // other threads may log.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt>> sinks;
  std::lock_guard lock(mutex);
  auto& slot = sinks[target];
  if (!slot) {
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

std::array<std::uint8_t, 4> pixel(const Frame& frame, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * frame.width + x) * 4;
  return {frame.data[at], frame.data[at + 1], frame.data[at + 2], frame.data[at + 3]};
}

}  // namespace zelvan::media::testing
