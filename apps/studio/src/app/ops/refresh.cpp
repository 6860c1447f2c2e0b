// The periodic refresh: copies what the views show from the engine into the state. Pictures are
// made into images only when the mixer has published new ones, so an idle tick hands the views
// the very same image handles and no widget is touched.
#include "app/ops/refresh.hpp"

#include <algorithm>
#include <chrono>

#include "app/alerts/update.hpp"
#include "app/ops/notify.hpp"
#include "app/scopes/update.hpp"
#include "app/studio.hpp"
#include "zelvan/media/device_names.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

// Counted from `toast_at`; the first refresh more than this long afterwards drops the toast.
constexpr auto toast_life = 6s;

std::optional<ui::ImageHandle> image_of(const picture::SharedFrame& frame) {
  if (!frame) return std::nullopt;
  return ui::ImageHandle(ui::picture_of(frame));
}

// Fills the device list of an open add-input dialog. A list that already has entries is kept,
// while an empty one is asked for again at each refresh, so it can still fill once the devices are
// known.
void list_devices(Studio& s) {
  auto* add = s.dialog ? s.dialog->get_if<Dialog::AddInput>() : nullptr;
  if (!add) return;
  add->devices_ready = media::devices::ready();
  if (!add->devices.empty()) return;
  if (add->kind == AddKind::Camera) add->devices = media::devices::list("Video/Source");
  else if (add->kind == AddKind::Microphone) add->devices = media::devices::list("Audio/Source");
}

// A new image for a frame whose reference changed; the same one otherwise.
void convert_thumbnails(Studio& s, const std::unordered_map<std::uint64_t, picture::SharedFrame>& frames) {
  for (const auto& [id, frame] : frames) {
    auto& seen = s.thumb_seq[id];
    if (seen == frame) continue;
    seen = frame;
    if (auto image = image_of(frame)) s.thumbnails[id] = std::move(*image);
    else s.thumbnails.erase(id);
  }
  // Both maps drop the ids the mixer no longer shows. `thumb_seq` holds the frames themselves, so
  // a leftover entry would keep a picture in memory.
  std::erase_if(s.thumbnails, [&](const auto& entry) { return !frames.contains(entry.first); });
  std::erase_if(s.thumb_seq, [&](const auto& entry) { return !frames.contains(entry.first); });
}

void cut_output_windows(Studio& s, const Monitors& monitors) {
  for (auto& [id, window] : s.windows) {
    const auto& frame = window.kind == OutWindow::Program ? monitors.program_full : monitors.multiview;
    // Without a frame the window keeps its last tiles; a height of 0 has no aspect ratio.
    if (!frame || frame->height == 0) continue;
    window.tiles = tiles_of(frame);
    window.aspect = static_cast<float>(frame->width) / static_cast<float>(frame->height);
  }
}

// Runs at every refresh, so a failure stays raised until its id is in `dismissed`. With several
// such failures the last in the list wins, as each overwrites the one before.
void raise_failures(Studio& s) {
  for (const auto& output : s.outputs) {
    if (output.status.kind != media::OutputStatus::Failed) continue;
    if (std::ranges::find(s.dismissed, output.id) != s.dismissed.end()) continue;
    s.error = failure_text(output.status);
    s.error_output = output.id;
  }
}

// Forgets the ids of outputs that are no longer active. An id missing from `outputs` counts as not
// running too, so that list must be fresh when this runs.
void prune_finished_outputs(Studio& s) {
  const auto running = [&](std::uint64_t id) {
    return std::ranges::any_of(s.outputs, [&](const OutputInfo& o) { return o.id == id && o.status.active(); });
  };
  if (s.recording && !running(*s.recording)) s.recording.reset();
  std::erase_if(s.streams, [&](std::uint64_t id) { return !running(id); });
  std::erase_if(s.dazeraredid, [&](std::uint64_t id) { return !running(id); });
  std::erase_if(s.extras, [&](const auto& entry) { return !running(entry.second); });
}

}  // namespace

// At 1920 × 1080 one tile would take 8,294,400 bytes, too many; n = 2 gives 540 × 960 × 4 =
// 2,073,600, which fits. The loop ends for any size, since a quotient reaches 0 once n passes that
// side.
std::size_t tile_grid(std::uint64_t width, std::uint64_t height) {
  std::uint64_t n = 1;
  while ((height / n) * (width / n) * 4 >= max_tile_bytes) ++n;
  return static_cast<std::size_t>(n);
}

std::vector<Tile> tiles_of(const picture::SharedFrame& frame) {
  const std::uint64_t w = frame->width, h = frame->height;
  const std::uint64_t n = tile_grid(w, h);
  if (n == 1) return {Tile{{0.0f, 0.0f, 1.0f, 1.0f}, ui::ImageHandle(ui::picture_of(frame))}};
  std::vector<Tile> tiles;
  tiles.reserve(n * n);
  for (std::uint64_t i = 0; i < n; ++i) {
    // Multiplying before dividing makes each tile end exactly where the next begins, with the
    // remainder spread among them: 1081 rows with n = 2 split into 0 to 540 and 540 to 1081.
    const std::uint64_t y0 = i * h / n, y1 = (i + 1) * h / n;
    for (std::uint64_t j = 0; j < n; ++j) {
      const std::uint64_t x0 = j * w / n, x1 = (j + 1) * w / n;
      const std::uint64_t row_bytes = (x1 - x0) * 4;
      auto pixels = std::make_shared<std::vector<std::uint8_t>>((y1 - y0) * row_bytes);
      for (std::uint64_t y = y0; y < y1; ++y) {
        // Rows lie packed at w × 4 bytes, so a tile's row is one run starting x0 pixels in.
        const auto* from = frame->data.data() + (y * w + x0) * 4;
        std::copy_n(from, row_bytes, pixels->data() + (y - y0) * row_bytes);
      }
      // The picture carries the shared buffer beside the raw pointer, so the pixels outlive this
      // pass of the loop.
      const ui::Picture picture{static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0),
                                pixels->data(), pixels};
      const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
      tiles.push_back({{static_cast<float>(x0) / fw, static_cast<float>(y0) / fh, static_cast<float>(x1 - x0) / fw,
                        static_cast<float>(y1 - y0) / fh},
                       ui::ImageHandle(picture)});
    }
  }
  return tiles;
}

// The engine's lists are copied first because the later steps read them: raising failures and
// pruning both go by `s.outputs`, not by the engine.
void refresh(Studio& s) {
  list_devices(s);
  s.inputs = s.engine->inputs();
  s.engine_state = s.engine->mixer_state();
  s.outputs = s.engine->outputs();
  s.stats = s.engine->stats();

  const Monitors monitors = s.engine->monitors();
  // The expensive image work hangs on the mixer's tick; toast, failures and alerts below must go
  // on even when no new picture comes.
  if (monitors.tick != s.monitor_seq) {
    s.monitor_seq = monitors.tick;
    s.preview_image = image_of(monitors.preview);
    s.program_image = image_of(monitors.program);
    convert_thumbnails(s, monitors.thumbs);
    scopes::refresh(s, monitors.program);
    if (!s.windows.empty()) cut_output_windows(s, monitors);
  }

  if (s.toast && now(s) - s.toast_at > toast_life) s.toast.reset();
  raise_failures(s);
  prune_finished_outputs(s);
  alerts::refresh(s);
}

}  // namespace zelvan::studio
