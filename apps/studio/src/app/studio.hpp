#pragma once
// The studio's state: one plain record owned by the interface thread. Views read it and change
// nothing; `update` (update.hpp) changes it, one message at a time. Everything the views show is
// copied into it from the engine by `refresh`, so no view ever reads the engine.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/channel.hpp"
#include "app/dialog.hpp"
#include "app/message.hpp"
#include "app/remote/context.hpp"
#include "app/settings/file.hpp"
#include "app/settings/settings.hpp"
#include "app/subscription.hpp"
#include "app/windows/multiview/tiles.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/media/title_card.hpp"
#include "zelvan/studio/actions.hpp"
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/engine.hpp"
#include "zelvan/studio/routing.hpp"
#include "zelvan/studio/snapshots.hpp"
#include "zelvan/ui/image.hpp"
#include "zelvan/ui/language_menu.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

using TimePoint = std::chrono::steady_clock::time_point;

// One open output window.
struct OutWin {
  std::vector<Tile> tiles;  // empty until the first picture
  float aspect = 16.0f / 9.0f;
  OutWindow kind = OutWindow::Program;
  bool fullscreen = false;
};

// One active alert.
struct Alert {
  std::string key;  // "silence", "clip", "ftb", "late", "output" or "input"
  std::string text;
  TimePoint since;
};

// The machine's address on the local network as last looked up, and when (ops/remote.cpp).
struct LocalAddress {
  std::string text;
  TimePoint at;
};

// What the studio runs on. The defaults are the real ones except where said.
struct StudioServices {
  EngineServices engine;
  // The monotonic clock of the interface; none means std::chrono::steady_clock.
  Clock clock;
  // The settings file; none: defaults, and nothing is ever saved.
  std::optional<std::filesystem::path> settings_path;
  // Where the raw MIDI devices appear and how often that folder is listed.
  struct MidiDevices {
    std::filesystem::path folder = "/dev/snd";
    std::chrono::milliseconds interval{3000};
  } midi_devices;
  // The remote-control server's port in place of the settings' one (0: any free port).
  std::optional<std::uint16_t> remote_port;
  // The address the remote URL's lookup "connects" a UDP socket to, only to learn which local
  // address the system would send from; no packet is sent.
  std::string remote_probe = "1.1.1.1";
  // Whether an encoder family has an installed element; none asks the GStreamer registry.
  std::function<bool(media::Encoder)> encoder_found{};
};

struct Studio {
  // Made, moved and destroyed in studio.cpp only: inline, these members' code was
  // generated again in every file that holds a studio. Nothing assigns a studio, whose
  // assignment would cost as much as the rest together.
  Studio();
  Studio(Studio&&) noexcept;
  ~Studio();

  MixerState engine_state;                    // copied from the engine at every refresh
  std::optional<std::uint64_t> recording;     // output id of the program recording
  std::optional<std::uint64_t> error_output;  // output whose failure the banner shows
  std::optional<ui::WindowId> main_window;
  std::optional<RemoteCtx> remote;  // while the remote-control server runs
  // The remote page's address as the top bar offers it, password query included; set while
  // the remote-control server runs (the views may not look up the network address themselves).
  std::optional<std::string> remote_url;
  std::optional<LocalAddress> local_address;  // kept a few seconds: looking it up costs a socket
  std::shared_ptr<Channel<std::string>> midi_events = std::make_shared<Channel<std::string>>();
  std::optional<ui::ImageHandle> preview_image;
  std::optional<ui::ImageHandle> program_image;
  std::optional<ui::ImageHandle> waveform;
  std::optional<ui::ImageHandle> vectorscope;
  std::optional<Action> learn;  // waits for the next key or MIDI event to bind it
  ui::LanguageMenu language_menu{.app = "zelvan-studio"};
  AppSettings settings;
  std::vector<InputInfo> inputs;
  std::vector<OutputInfo> outputs;
  std::vector<std::uint64_t> streams;
  // What each stream output's chip calls its destination: its number and platform or host.
  std::map<std::uint64_t, std::string> stream_names;
  std::vector<std::uint64_t> dazeraredid;
  std::vector<std::uint64_t> dismissed;  // outputs whose failure banner was dismissed
  std::vector<Alert> alerts;
  std::vector<std::string> script;  // the interface-script steps still to run
  std::optional<std::string> toast;
  TimePoint toast_at;
  std::optional<std::string> error;  // the error banner
  std::optional<std::string> last_midi;
  std::optional<Dialog> dialog;
  TimePoint last_sound;
  TimePoint script_due;
  TimePoint last_tick;
  // Replaced whole when the engine is rebuilt; the remote-control server shares it.
  std::shared_ptr<Engine> engine;
  std::map<std::uint64_t, ui::ImageHandle> thumbnails;
  // The frame each thumbnail was made from. Held, not just its address: a freed frame's
  // address can come back for a new one.
  std::map<std::uint64_t, picture::SharedFrame> thumb_seq;
  std::map<Extra, std::uint64_t> extras;
  std::map<ui::WindowId, OutWin> windows;
  EngineStats stats;
  std::uint64_t monitor_seq = no_monitor_seq;
  std::uint64_t late_reported = 0;
  std::uint64_t ticks = 0;
  float tbar = 0.0f;
  SidePanel side_panel = SidePanel::Mixer;
  // What the inputs grid shows, as its scrollable last told (inputs/): only these tiles are
  // built. Until then, a guess at the grid in a main window of the opening size.
  ui::Viewport inputs_viewport{0, 1000, 400};
  // Stopped recordings (one entry per toggle) whose "saved" toast waits for the file to be
  // finished (outputs/).
  std::vector<std::vector<std::uint64_t>> finishing;
  // Every recording file named in this run, so that none is named twice (outputs/).
  std::set<std::filesystem::path> record_paths;
  // Why the last recording could not start, shown in the alerts until one starts (outputs/).
  std::optional<std::string> record_failure;
  // Live streams that nobody received at the last evaluation of the alerts (alerts/).
  std::vector<std::uint64_t> unreceived_streams;
  // Set when the program is ending: its outputs are finishing, and it ends when they have or
  // at this time (ops/quit.cpp).
  std::optional<TimePoint> quit_by;
  // The show as last saved, opened or started, in its file's text: closing asks first while the
  // show differs from it (projects/).
  std::string saved_show;
  // The save dialog was asked for by the closing question: a successful save ends the program.
  bool quit_after_save = false;

  // Kept for engine rebuilds and the clock.
  StudioServices services;
  SettingsFile settings_file;

  // No monitor frame has been converted yet.
  static constexpr std::uint64_t no_monitor_seq = ~std::uint64_t{0};
};

// The main window opens at this size and may not be made smaller than the least one, at which
// every control keeps a size it can be used at (the T-bar a lever, the bottom bar one line).
inline constexpr ui::Size main_window_size{1500, 940};
inline constexpr ui::Size main_window_least_size{1280, 720};

// Builds the state: language, settings, engine with its two first inputs and the stingers,
// the MIDI queue, the main window, the script, one refresh. The task opens the main window;
// its completion arrives as WindowOpened.
std::pair<Studio, ui::Task<Message>> create(StudioServices services);

// The interface's clock.
inline TimePoint now(const Studio& s) {
  return s.services.clock ? s.services.clock() : std::chrono::steady_clock::now();
}

// Handles one message: times the handling and logs a slow one. The task's messages come back
// through here.
ui::Task<Message> update(Studio& studio, Message message);

}  // namespace zelvan::studio
