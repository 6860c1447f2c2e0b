#include "live_timing/run.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <optional>
#include <thread>

#include "engine/shared.hpp"
#include "live_timing/load.hpp"
#include "live_timing/peer.hpp"
#include "live_timing/reader.hpp"
#include "live_timing/sender.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio::live_timing {

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t width = 1280, height = 720, fps = 30;
constexpr auto stall = 300ms;

std::int64_t ns(std::chrono::nanoseconds d) { return d.count(); }
void sleep_until_ns(std::int64_t at) { std::this_thread::sleep_for(std::chrono::nanoseconds(at - now_ns())); }

// UDP ports free on the loopback now, all different (the senders', the readers' listeners):
// each is held until all are chosen.
std::array<std::uint16_t, 4> free_ports() {
  std::array<int, 4> sockets{};
  std::array<std::uint16_t, 4> ports{};
  for (std::size_t i = 0; i < sockets.size(); ++i) {
    sockets[i] = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(sockets[i], reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(sockets[i], reinterpret_cast<sockaddr*>(&address), &length);
    ports[i] = ntohs(address.sin_port);
  }
  for (const int fd : sockets) close(fd);
  return ports;
}

// A folder of the run's recordings, removed with them.
struct TempFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("live-timing-" + std::to_string(getpid()));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

// The studio's default output settings (bit rates of a stream and of a recording).
media::OutputConfig output_config(std::uint32_t kbps) {
  return {.width = width, .height = height, .fps = fps, .bitrate_kbps = kbps, .encoder = media::Encoder::Cpu};
}


Run failed(std::string why) {
  Run run;
  run.error = std::move(why);
  return run;
}

// The studio's program picture, read from the engine's monitors as soon as each tick publishes
// it, until destroyed.
class ProgramWatch {
 public:
  ProgramWatch(const Engine& engine, ProgramLog& log)
      : thread_([&engine, &log](std::stop_token stop) {
          std::uint64_t last_tick = 0;
          while (!stop.stop_requested()) {
            const Monitors monitors = engine.monitors();
            if (monitors.tick != last_tick && monitors.program_full) {
              last_tick = monitors.tick;
              const picture::Frame& f = *monitors.program_full;
              // Grey, white and black have equal channels: green stands for the luma.
              log.saw(now_ns(), read_code(f.width, f.height, [&](std::uint32_t x, std::uint32_t y) {
                        return int(f.data[(std::size_t{y} * f.width + x) * 4 + 1]);
                      }));
            }
            std::this_thread::sleep_for(1ms);
          }
        }) {}

 private:
  std::jthread thread_;
};

bool waited_for(const std::function<bool()>& done, std::chrono::seconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

}  // namespace

Run measure(unsigned busy_cores, const Schedule& plan) {
  std::optional<BusyCores> load;
  if (busy_cores > 0) load.emplace(busy_cores, std::chrono::duration_cast<std::chrono::seconds>(plan.end) + 60s);
  const TempFolder temp;
  const auto& folder = temp.path;
  const auto ports = free_ports();
  const std::array<std::uint16_t, 2> sources{ports[0], ports[1]};
  const std::uint16_t studio_port = ports[2], peer_port = ports[3];
  Run run;
  auto studio_reader = Reader::listen(studio_port);
  auto peer_reader = Reader::listen(peer_port);
  auto first = Sender::start(sources[0], 0);
  auto second = Sender::start(sources[1], 1);
  auto direct = Reader::call(sources[0]);
  const auto failure = [](const auto& started) { return started ? std::string() : started.error().message(); };
  for (const std::string& error :
       {failure(studio_reader), failure(peer_reader), failure(first), failure(second), failure(direct)})
    if (!error.empty()) return failed(error);

  ProgramLog studio_program, peer_program;
  Timeline studio_times, peer_times;
  std::int64_t studio_event = 0;
  const media::OutputTarget studio_record = media::OutputTarget::Record{folder / "studio.mp4"};
  PeerSetup peer_setup{sources, media::OutputTarget::Stream{fmt::format("srt://127.0.0.1:{}", peer_port), ""},
                       output_config(4500), media::OutputTarget::Record{folder / "peer.mp4"}, output_config(8000)};
  std::unique_ptr<Peer> peer;
  {
    Engine engine(VideoSettings{width, height, fps});
    std::array<std::uint64_t, 2> inputs{};
    for (std::size_t i = 0; i < 2; ++i) {
      InputConfig config;
      config.name = fmt::format("sender {}", i);
      config.kind = media::SourceKind::Stream{fmt::format("srt://127.0.0.1:{}", sources[i])};
      inputs[i] = engine.add_input(std::move(config));
    }
    engine.set_preview(inputs[0]);
    engine.transition(TransitionKind::Cut, 0ns);
    engine.set_preview(inputs[1]);
    ProgramWatch watch(engine, studio_program);
    if (!waited_for([&] { return !studio_program.shown().empty(); }, 30s))
      return failed("the studio's program never showed the first sender");

    auto peer_started = Peer::start(peer_setup, peer_program);
    if (!peer_started) return failed(peer_started.error().message());
    peer = std::move(*peer_started);
    const std::uint64_t late_before = engine.stats().late_frames;
    const auto stream =
        engine.start_output_with(output_config(4500),
                                 media::OutputTarget::Stream{fmt::format("srt://127.0.0.1:{}", studio_port), ""},
                                 OutputSource::Program{});
    const std::int64_t event_start = now_ns();
    const auto record = engine.start_output_with(output_config(8000), studio_record, OutputSource::Program{});
    if (!stream || !record) return failed(!stream ? stream.error().message() : record.error().message());

    const std::int64_t t0 = now_ns();
    studio_times.begin = peer_times.begin = t0 + ns(plan.steady);
    sleep_until_ns(t0 + ns(plan.source_stall));
    run.late_ticks_at_start = engine.stats().late_frames - late_before;
    studio_times.source_stall = peer_times.source_stall = now_ns();
    (*first)->stall(stall);
    studio_times.source_stall_end = peer_times.source_stall_end = studio_times.source_stall + ns(stall);
    sleep_until_ns(t0 + ns(plan.mixer_stall));
    {
      studio_times.mixer_stall = now_ns();
      const auto held = shared_of(engine)->state.lock();
      std::this_thread::sleep_for(stall);
      studio_times.mixer_stall_end = now_ns();
    }
    sleep_until_ns(t0 + ns(plan.end));
    engine.stop_output(*stream);
    engine.stop_output(*record);
    studio_event = now_ns() - event_start;
    studio_times.end = peer_times.end = now_ns();
    peer->finish();
    waited_for(
        [&] {
          const auto outputs = engine.outputs();
          return std::none_of(outputs.begin(), outputs.end(), [&](const OutputInfo& o) {
            return o.id == *record && o.status.active();
          });
        },
        10s);
    run.seconds = double(studio_times.end - t0) / 1e9;
    run.load = load_average();
  }
  load.reset();
  const Capture studio_stream = (*studio_reader)->capture(), peer_stream = (*peer_reader)->capture();
  run.source = figures_of(peer_times, {}, (*direct)->capture(), Capture{}, 0);
  studio_reader->reset(), peer_reader->reset(), direct->reset(), first->reset(), second->reset();
  const auto studio_file = Reader::read_file(folder / "studio.mp4", 60s);
  const auto peer_file = Reader::read_file(folder / "peer.mp4", 60s);
  for (const auto* file : {&studio_file, &peer_file})
    if (!*file) std::fprintf(stderr, "recording not read: %s\n", file->error().message().c_str());
  run.studio = figures_of(studio_times, studio_program.shown(), studio_stream, studio_file ? *studio_file : Capture{},
                          studio_event);
  run.peer = figures_of(peer_times, peer_program.shown(), peer_stream, peer_file ? *peer_file : Capture{},
                        peer->finished_ns() - peer->started_ns());
  return run;
}

}  // namespace zelvan::studio::live_timing
