#pragma once
// The whole state of zelvan-titles, owned by the interface thread. `App::update` is the one way
// it changes; the views read it and change nothing. The on-air record `live` is the only part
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
#include "properties/choice.hpp"
#include "server/live.hpp"
#include "zelvan/media/frame.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/element.hpp"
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
  std::shared_ptr<const media::Frame> frame;
};

// The least window at which every panel keeps its controls at the width their texts need and
// the canvas keeps room to work: the side panels have fixed widths, the centre takes the rest.
inline constexpr ui::Size min_window_size{1200, 700};

struct App {
  // Start-up: language, default template and values, the on-air record and server, the
  // settings and the first preview; the task lists the fonts and scans the library.
  static std::pair<App, Task> create(StartOptions options = {});

  Task update(Message message);
  Task handle(Message message);
  // The keyboard shortcuts: changes the state or handles the message of the matching button.
  Task on_key(const ui::KeyEvent& event);
  ui::Subscription<Message> subscription() const;
  ui::Element<Message> view() const;
  // The playout panel, and the controls of one clock field within it.
  ui::Element<Message> playout() const;
  ui::Element<Message> clock_controls(const std::string& field) const;
  // The right-hand column: the take button, the on-air badge and the three tabs.
  ui::Element<Message> right_panel() const;
  // An interval row of the data tab: the check box, a spacer, the seconds field and "s".
  ui::Element<Message> data_view(bool on, std::string caption, Message (*on_toggle)(bool),
                                 std::string seconds, Message (*on_seconds)(const std::string&)) const;
  std::string title() const;

  void notify(std::string text);
  void render();
  media::Timeline timeline() const;
  void sync_values();
  // Applies a clock command to the clock state held in the field's value.
  void clock_now(const std::string& field, const ClockCommand& command);
  // Undo snapshots before a change (the later edits build on these).
  void checkpoint();
  void continuous_checkpoint(std::size_t layer, std::size_t edit_kind);
  // One snapshot for a run of keyboard changes to one layer's bounds.
  void bounds_checkpoint(std::size_t layer);
  // Undo and redo of whole-template snapshots; nothing happens when the list is empty.
  void undo_last();
  void redo_last();
  // Replaces the whole template undoably (a file opened, a preset): the selection goes, the
  // values follow the new template.
  void set_template(media::Template replacement, std::optional<std::filesystem::path> file);
  // Layer editing (layers/update.cpp). A template already at media::max_template_layers takes
  // no more: the layer is refused with a notification.
  void add_layer(media::Layer layer);
  void paste_layer(media::Layer layer);
  void reset_hex();

  // Starts the data job for the current source (none without one); its table comes back as
  // DataLoaded with `keep_row`.
  Task data_load(bool keep_row);
  // Copies the current data row into the mapped fields' values.
  void apply_row();

  // The selected layer when the selection is in range.
  std::optional<std::size_t> selected_index() const;

  // The Layer tab of the right panel and the blocks it is built from (properties/).
  ui::Element<Message> properties() const;
  ui::Element<Message> text_style_controls(const media::Layer& layer) const;
  ui::Element<Message> color_controls(const media::Layer& layer, ColorTarget target,
                                      std::string caption) const;
  static ui::Element<Message> animation_controls(const std::vector<Choice<media::AnimKind>>& kinds, bool out,
                                                 const media::Anim& anim);

  media::Template tmpl;
  std::optional<std::filesystem::path> path;
  bool dirty = false;
  std::vector<media::Template> undo;
  std::vector<media::Template> redo;
  std::optional<CheckpointKey> checkpoint_key;
  std::optional<std::size_t> selected;
  media::FieldValues values;
  std::map<ColorTarget, std::string> hex_texts;
  std::optional<media::Layer> clipboard;
  std::vector<std::string> fonts;
  std::vector<library::Item> library_items;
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
};

}  // namespace zelvan::titles
