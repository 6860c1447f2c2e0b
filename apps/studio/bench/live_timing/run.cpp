#include "live_timing/run.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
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

constexpr std::uint32_t fps = 30;

// The program's size: 1280 × 720, or 640 × 360 when ZELVAN_LIVE_TIMING_SIZE=small, for a
// machine whose cores cannot carry the run's four 720p encoders beside the senders (timing is
// what is measured; the senders stay at 720p).
struct Size {
  std::uint32_t width, height;
};
Size program_size() {
  const char* size = std::getenv("ZELVAN_LIVE_TIMING_SIZE");
  return size && std::string_view(size) == "small" ? Size{640, 360} : Size{1280, 720};
}
const Size size = program_size();
const std::uint32_t width = size.width, height = size.height;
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

// The two senders, and a reader calling the first directly, on ports of their own.
struct Sources {
  std::array<std::uint16_t, 2> ports{};
  std::unique_ptr<Sender> first, second;
  std::unique_ptr<Reader> direct;
};

Result<Sources> start_sources(const std::array<std::uint16_t, 4>& ports) {
  Sources s;
  s.ports = {ports[0], ports[1]};
  auto first = Sender::start(s.ports[0], 0);
  if (!first) return std::move(first).error();
  auto second = Sender::start(s.ports[1], 1);
  if (!second) return std::move(second).error();
  auto direct = Reader::call(s.ports[0]);
  if (!direct) return std::move(direct).error();
  s.first = std::move(*first), s.second = std::move(*second), s.direct = std::move(*direct);
  return s;
}

// The figures of one pipeline's run, its recording read back from `recording` (once the
// senders and readers have stopped, so reading it takes nothing from the run).
Figures figures_with_recording(const Timeline& times, const ProgramLog& program, const Capture& stream,
                               const std::filesystem::path& recording, std::int64_t event_ns) {
  const auto file = Reader::read_file(recording, 60s);
  if (!file) std::fprintf(stderr, "recording not read: %s\n", file.error().message().c_str());
  return figures_of(times, program.shown(), stream, file ? *file : Capture{}, event_ns);
}

// The studio's engine on fresh senders, streaming and recording; its figures go to `run`.
std::string measure_studio(const Schedule& plan, const std::filesystem::path& folder, Run& run) {
  const auto ports = free_ports();
  const std::uint16_t studio_port = ports[2];
  auto studio_reader = Reader::listen(studio_port);
  if (!studio_reader) return studio_reader.error().message();
  auto sources = start_sources(ports);
  if (!sources) return sources.error().message();

  ProgramLog program;
  Timeline times;
  std::int64_t event = 0;
  const auto recording = folder / "studio.mp4";
  const media::OutputTarget record_target = media::OutputTarget::Record{recording};
  {
    Engine engine(VideoSettings{width, height, fps});
    std::array<std::uint64_t, 2> inputs{};
    for (std::size_t i = 0; i < 2; ++i) {
      InputConfig config;
      config.name = fmt::format("sender {}", i);
      config.kind = media::SourceKind::Stream{fmt::format("srt://127.0.0.1:{}", sources->ports[i])};
      inputs[i] = engine.add_input(std::move(config));
    }
    engine.set_preview(inputs[0]);
    engine.transition(TransitionKind::Cut, 0ns);
    engine.set_preview(inputs[1]);
    ProgramWatch watch(engine, program);
    if (!waited_for([&] { return !program.shown().empty(); }, 30s))
      return "the studio's program never showed the first sender";

    const std::uint64_t late_before = engine.stats().late_frames;
    const auto stream = engine.start_output_with(
        output_config(4500), media::OutputTarget::Stream{fmt::format("srt://127.0.0.1:{}", studio_port), ""},
        OutputSource::Program{});
    const std::int64_t event_start = now_ns();
    const auto record = engine.start_output_with(output_config(8000), record_target, OutputSource::Program{});
    if (!stream || !record) return !stream ? stream.error().message() : record.error().message();

    const std::int64_t t0 = now_ns();
    times.begin = t0 + ns(plan.steady);
    sleep_until_ns(t0 + ns(plan.source_stall));
    run.late_ticks_at_start = engine.stats().late_frames - late_before;
    times.source_stall = now_ns();
    sources->first->stall(stall);
    times.source_stall_end = times.source_stall + ns(stall);
    sleep_until_ns(t0 + ns(plan.mixer_stall));
    {
      times.mixer_stall = now_ns();
      const auto held = shared_of(engine)->state.lock();
      std::this_thread::sleep_for(stall);
      times.mixer_stall_end = now_ns();
    }
    sleep_until_ns(t0 + ns(plan.end));
    // The recording is asked to stop first: its event ends as the stop is asked for.
    event = now_ns() - event_start;
    engine.stop_output(*record);
    engine.stop_output(*stream);
    times.end = now_ns();
    waited_for(
        [&] {
          const auto outputs = engine.outputs();
          return std::none_of(outputs.begin(), outputs.end(),
                              [&](const OutputInfo& o) { return o.id == *record && o.status.active(); });
        },
        10s);
    run.seconds = double(times.end - t0) / 1e9;
  }
  const Capture stream = (*studio_reader)->capture();
  run.source = figures_of(times, {}, sources->direct->capture(), Capture{}, 0);
  studio_reader->reset();
  *sources = Sources{};
  run.studio = figures_with_recording(times, program, stream, recording, event);
  return {};
}

// GStreamer's compositor pipeline on fresh senders, doing the same job on the same schedule
// (without the mixer stall, which is the studio's own); its figures go to `run`.
std::string measure_peer(const Schedule& plan, const std::filesystem::path& folder, Run& run) {
  const auto ports = free_ports();
  const std::uint16_t peer_port = ports[3];
  auto peer_reader = Reader::listen(peer_port);
  if (!peer_reader) return peer_reader.error().message();
  auto sources = start_sources(ports);
  if (!sources) return sources.error().message();

  ProgramLog program;
  Timeline times;
  const auto recording = folder / "peer.mp4";
  PeerSetup setup{sources->ports,
                  media::OutputTarget::Stream{fmt::format("srt://127.0.0.1:{}", peer_port), ""},
                  output_config(4500), media::OutputTarget::Record{recording}, output_config(8000)};
  auto started = Peer::start(setup, program);
  if (!started) return started.error().message();
  const auto peer = std::move(*started);
  if (!waited_for([&] { return !program.shown().empty(); }, 30s))
    return "GStreamer's compositor never showed the first sender";

  const std::int64_t t0 = now_ns();
  times.begin = t0 + ns(plan.steady);
  sleep_until_ns(t0 + ns(plan.source_stall));
  times.source_stall = now_ns();
  sources->first->stall(stall);
  times.source_stall_end = times.source_stall + ns(stall);
  sleep_until_ns(t0 + ns(plan.end));
  times.end = now_ns();
  peer->finish();
  const Capture stream = (*peer_reader)->capture();
  peer_reader->reset();
  *sources = Sources{};
  run.peer =
      figures_with_recording(times, program, stream, recording, peer->finished_ns() - peer->started_ns());
  return {};
}

}  // namespace

Run measure(unsigned busy_cores, const Schedule& plan) {
  std::optional<BusyCores> load;
  // Both parts, and a margin for reading the recordings.
  if (busy_cores > 0)
    load.emplace(busy_cores, 2 * std::chrono::duration_cast<std::chrono::seconds>(plan.end) + 120s);
  const TempFolder temp;
  Run run;
  if (auto error = measure_studio(plan, temp.path, run); !error.empty()) return failed(std::move(error));
  if (auto error = measure_peer(plan, temp.path, run); !error.empty()) return failed(std::move(error));
  run.load = load_average();
  return run;
}

}  // namespace zelvan::studio::live_timing
