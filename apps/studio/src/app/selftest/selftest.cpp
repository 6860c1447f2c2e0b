#include "selftest.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio {

namespace {

using namespace std::chrono_literals;
using media::OutputStatus;

constexpr int running_checks = 30;  // × 200 ms: about six seconds on air
constexpr auto running_interval = 200ms;
constexpr int stopping_checks = 60;  // × 100 ms: the output's own stop gives up after about 5 s
constexpr auto stopping_interval = 100ms;

using Wait = std::function<void(std::chrono::milliseconds)>;

void report_failure(const std::string& why) { std::fprintf(stderr, "selftest failed: %s\n", why.c_str()); }

std::string failure_text(const OutputStatus& status) {
  return i18n::tf(status.message.key, {{"error", status.message.error}});
}

// The output's entry in the engine's list; none once the engine has pruned it, which it does
// only to outputs that have stopped.
std::optional<OutputStatus> status_of(const Engine& engine, std::uint64_t id) {
  for (const auto& info : engine.outputs())
    if (info.id == id) return info.status;
  return std::nullopt;
}

// A recording counts only when its file is there and holds something.
bool recording_written(const media::OutputTarget& target) {
  const auto* record = std::get_if<media::OutputTarget::Record>(&target.value);
  if (!record) return true;
  std::error_code ec;
  const auto size = std::filesystem::file_size(record->path, ec);
  return !ec && size > 0;
}

// Bars on program with the greeting title over them.
void set_up_picture(Engine& engine) {
  InputConfig bars;
  bars.name = "bars";
  bars.kind = media::SourceKind::TestPattern{};
  const auto bars_id = engine.add_input(std::move(bars));

  media::TitleSpec card;
  card.subline = "Olá · مرحبا · नमस्ते · 你好";
  InputConfig title;
  title.name = "title";
  title.kind = media::SourceKind::Title(std::move(card));
  const auto title_id = engine.add_input(std::move(title));

  engine.set_preview(bars_id);
  engine.transition(TransitionKind::Cut, 0ms);
  engine.toggle_overlay(0, title_id);
}

// Runs the output, stops it and waits for it to come to rest; true when it failed.
bool run_output(Engine& engine, std::uint64_t id, const media::OutputTarget& target, const Wait& wait) {
  // An output can come to rest as Stopped without ever having been on air: a server that
  // never completes the handshake keeps it Starting until the stop gives up waiting.
  bool went_live = false;
  for (int i = 0; i < running_checks; ++i) {
    wait(running_interval);
    const auto status = status_of(engine, id);
    if (status && status->kind == OutputStatus::Failed) {
      report_failure(failure_text(*status));
      return true;
    }
    if (!status || status->kind == OutputStatus::Stopped) {
      report_failure(went_live ? "the output ended before it was stopped" : "the output never went live");
      return true;
    }
    if (status->kind == OutputStatus::Live) went_live = true;
  }
  if (!went_live) {
    report_failure("the output never went live");
    return true;
  }
  engine.stop_output(id);
  for (int i = 0; i < stopping_checks; ++i) {
    const auto status = status_of(engine, id);
    if (!status || status->kind == OutputStatus::Stopped) {
      if (recording_written(target)) return false;
      report_failure("the recording file is missing or empty");
      return true;
    }
    if (status->kind == OutputStatus::Failed) {
      report_failure(failure_text(*status));
      return true;
    }
    wait(stopping_interval);
  }
  // Still stopping: its end of stream never came through, so nothing was finished properly.
  report_failure("the output did not finish after it was stopped");
  return true;
}

}  // namespace

std::optional<media::OutputTarget> selftest_target(std::span<const std::string> args) {
  if (args.empty()) return std::nullopt;
  const auto arg = [&](std::size_t i, std::string absent = {}) { return i < args.size() ? args[i] : absent; };
  if (args[0] == "--selftest-record")
    return media::OutputTarget::Record{arg(1, "selftest.mp4"), media::Container::Mp4};
  if (args[0] == "--selftest-stream") return media::OutputTarget::Stream{arg(1), arg(2)};
  return std::nullopt;
}

bool selftest(const media::OutputTarget& target, SelftestServices services) {
  const Wait wait = services.wait ? std::move(services.wait)
                                  : Wait([](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); });
  const VideoSettings video{1280, 720, 30};
  Engine engine(video, std::move(services.engine));
  set_up_picture(engine);

  // The description masks a stream key, so it is safe to print.
  const std::string description = media::describe(target);
  media::OutputConfig config;
  config.width = video.width;
  config.height = video.height;
  config.fps = video.fps;
  config.bitrate_kbps = 4000;
  config.stream_delay_secs = 0;
  config.encoder = media::Encoder::Cpu;
  const auto started = engine.start_output_with(config, target, OutputSource::Program{});
  if (!started) {
    std::fprintf(stderr, "selftest: %s\n", started.error().to_string().c_str());
    return true;
  }
  if (run_output(engine, *started, target, wait)) return true;

  const EngineStats stats = engine.stats();
  std::fputs(fmt::format("selftest ok: {} ({:.1f} fps, {:.1f} ms per frame)\n", description,
                         stats.measured_fps, stats.tick_ms)
                 .c_str(),
             stdout);
  return false;
}

}  // namespace zelvan::studio
