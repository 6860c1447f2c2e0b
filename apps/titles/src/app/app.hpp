#pragma once
// The whole state of zelvan-titles: one plain record owned by the interface thread. `update` is
// the one way it changes; the views (window/view.hpp and each area's view.hpp) read it and change
// nothing. The on-air record `live` is the only part
// another thread sees (server/live.hpp says how it is locked).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/source.hpp"
#include "library/entry.hpp"
#include "library/settings.hpp"
#include "message.hpp"
#include "server/live.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/image.hpp"
#include "zelvan/ui/language_menu.hpp"
#include "zelvan/ui/subscription.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::titles {

using Instant = std::chrono::steady_clock::time_point;
using Task = ui::Task<Message>;
using Data = data::Data;

// Where the program reads the time; tests hand in clocks they move themselves.
struct Clocks {
  std::function<Instant()> monotonic = [] { return std::chrono::steady_clock::now(); };
  std::function<std::int64_t()> wall_ms = [] { return media::now_ms(); };
};

struct StartOptions {
  Clocks clocks;
  // None: no on-air server (tests of the state alone).
  std::optional<std::uint16_t> on_air_port = titles::on_air_port;
};

// The coalescing key of continuous edits in the undo history.
struct CheckpointKey {
  struct Edit {
    std::size_t layer = 0;
    std::size_t kind = 0;  // the Edit's alternative index
    friend bool operator==(const Edit&, const Edit&) = default;
  };
  struct Bounds {
    std::size_t layer = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
  };
  std::variant<Edit, Bounds> value;
  friend bool operator==(const CheckpointKey&, const CheckpointKey&) = default;
};

struct Notification {
  std::string text;
  Instant shown_at;
};

// The background behind the preview, made once per picture size.
struct Checkerboard {
  std::shared_ptr<const picture::Frame> frame;
};

// What the preview picture was drawn from when it showed the title at rest (ops/preview.cpp):
// while none of it changes, later times show the same picture, so it is not drawn again.
struct PreviewBasis {
  media::Template tmpl;
  media::FieldValues values;
  std::pair<std::uint32_t, std::uint32_t> size;
  std::optional<Instant> taken_in;
  std::optional<Instant> taken_out;
  std::optional<Instant> preview_start;
  bool preview_out = false;
};

// The least window at which every panel keeps its controls at the width their texts need and
// the canvas keeps room to work: the side panels have fixed widths, the centre takes the rest.
inline constexpr ui::Size min_window_size{1200, 700};
// Closing asks the program first (window/update.hpp), so that unsaved changes are not lost.
inline constexpr ui::WindowSettings window_settings{
    .size = {1500, 940}, .min_size = min_window_size, .exit_on_close_request = false};

struct App {
  // Start-up: language, default template and values, the on-air record and server, the
  // settings and the first preview; the task lists the fonts and scans the library.
  static std::pair<App, Task> create(StartOptions options = {});

  media::Template tmpl;
  std::optional<std::filesystem::path> path;
  bool dirty = false;
  bool closing = false;          // the window was asked to close with unsaved changes: the question shows
  bool quit_after_save = false;  // the question's Save runs: the program ends once the file is written
  std::vector<media::Template> undo;
  std::vector<media::Template> redo;
  std::optional<CheckpointKey> checkpoint_key;
  std::optional<std::size_t> selected;
  media::FieldValues values;
  std::map<ColorTarget, std::string> hex_texts;
  std::optional<media::Layer> clipboard;
  std::vector<std::string> fonts;
  std::vector<library::Item> library_items;  // the page the list shows
  std::size_t library_first = 0;             // the page's place in the whole list
  std::size_t library_total = 0;             // the entries of the whole list
  bool library_shown = false;
  bool library_loading = false;
  Settings settings;
  Data data;
  bool on_air = false;
  std::optional<Instant> taken_in;
  std::optional<Instant> taken_out;
  std::optional<Instant> preview_start;
  bool preview_out = false;
  std::shared_ptr<Live> live;
  std::optional<std::string> server_error;
  std::unique_ptr<OnAirServer> server;  // serves `live` while the App lives
  std::optional<ui::ImageHandle> preview;
  float zoom = 1.0f;
  std::pair<float, float> pan{0, 0};
  bool grid = false;
  bool snap = true;
  bool safe_area = false;
  bool dragging = false;
  bool drag_stale = false;  // the template changed under the drag in progress
  bool exporting = false;
  PanelTab tab = PanelTab::Playout;
  std::optional<Notification> notification;
  ui::LanguageMenu language_menu{.app = "zelvan-titles"};

  Clocks clocks;
  Checkerboard checkerboard;  // cache of the preview background
  std::optional<PreviewBasis> preview_basis;  // none while the picture moves
};

// Handles one message: the handler of its area, timed (update.cpp). A handler that changes what
// the title shows draws the preview again and publishes the title on air itself. The task's
// messages come back through here.
Task update(App& app, Message message);

// The event sources of the loop: keys, and the timers of the animation, the clocks and the data
// source while they run.
ui::Subscription<Message> subscription(const App& app);

}  // namespace zelvan::titles
