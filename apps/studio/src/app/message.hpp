#pragma once
// The studio's one event type: every button, slider, key, window event, timer tick, file-dialog
// result and script step becomes one `Message`. Payload types only; what each one does is in
// the handlers of its area, and only the dispatcher (update.cpp) sees every alternative.
//
// Ids are engine input ids; slots, buses and indexes count from 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "app/dialogs/add_input/state.hpp"
#include "app/dialogs/edit_input/state.hpp"
#include "app/dialogs/settings/state.hpp"
#include "app/settings/settings.hpp"
#include "zelvan/base/large_one_of.hpp"
#include "zelvan/base/one_of.hpp"
#include "zelvan/media/output_encoder.hpp"
#include "zelvan/media/title_card.hpp"
#include "zelvan/studio/actions.hpp"
#include "zelvan/studio/audio_settings.hpp"
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/effects_settings.hpp"
#include "zelvan/studio/routing.hpp"
#include "zelvan/ui/keyboard.hpp"
#include "zelvan/ui/language_message.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

using Path = std::filesystem::path;

enum class Extra { LiveLan, VirtualCamera, Ndi };
enum class OutWindow { Program, MultiView };
enum class SidePanel { Mixer, Buses, Scopes, Alerts };

// One change of a title being composed.
struct TitleFieldKinds {
  struct Headline { std::string text; };
  struct Subline { std::string text; };
  struct Layout { media::TitleLayout layout = media::TitleLayout::LowerThird; };
  struct Accent { std::array<std::uint8_t, 3> rgb{}; };
};
struct TitleField : TitleFieldKinds,
                    OneOf<TitleFieldKinds::Headline, TitleFieldKinds::Subline, TitleFieldKinds::Layout,
                          TitleFieldKinds::Accent> {
  using OneOf::OneOf;
};

// One change of the edit-input dialog's copy of an input.
struct EditFieldKinds {
  struct Name { std::string text; };
  struct Title { TitleField field; };
  struct Looping { bool on = false; };
  struct Position { OverlayPosition position = OverlayPosition::Full; };
  struct Url { std::string text; };
  struct TemplateValue { std::string field; std::string value; };
  // The chosen audio device name, or the translated "no audio" entry.
  struct CameraAudio { std::string name; };
  struct ImageSecs { std::uint32_t secs = 0; };
  struct Transparent { bool on = false; };
  struct DazerAredid { bool on = false; };
  struct Effects { studio::Effects effects; };
  struct AudioFx { studio::AudioFx fx; };
  // One bit per bus; bit 0 is the main bus.
  struct Buses { std::uint8_t mask = 0; };
  struct LayerAdd {};
  struct LayerRemove { std::size_t index = 0; };
  struct Layer { std::size_t index = 0; LayerConfig layer; };
  // A source's name in a mix input's source list.
  struct SubMixToggle { std::string name; };
  struct TriggerDraft { TriggerWhen when = TriggerWhen::Live; Action action; };
  struct TriggerAdd {};
  struct TriggerRemove { TriggerWhen when = TriggerWhen::Live; std::size_t index = 0; };
};
struct EditField
    : EditFieldKinds,
      LargeOneOf<EditFieldKinds::Name, EditFieldKinds::Title, EditFieldKinds::Looping,
                 EditFieldKinds::Position, EditFieldKinds::Url, EditFieldKinds::TemplateValue,
                 EditFieldKinds::CameraAudio, EditFieldKinds::ImageSecs, EditFieldKinds::Transparent,
                 EditFieldKinds::DazerAredid, EditFieldKinds::Effects, EditFieldKinds::AudioFx,
                 EditFieldKinds::Buses, EditFieldKinds::LayerAdd, EditFieldKinds::LayerRemove,
                 EditFieldKinds::Layer, EditFieldKinds::SubMixToggle, EditFieldKinds::TriggerDraft,
                 EditFieldKinds::TriggerAdd, EditFieldKinds::TriggerRemove> {
  // Copying, moving and destroying are compiled once, in message.cpp.
  template <typename T>
  requires has<std::remove_cvref_t<T>> EditField(T&& alternative)
      : LargeOneOf(std::forward<T>(alternative)) {}
  EditField();
  EditField(const EditField&);
  EditField(EditField&&) noexcept;
  EditField& operator=(const EditField&);
  EditField& operator=(EditField&&) noexcept;
  ~EditField();
};

// One change of the settings dialog's copy of the settings.
struct SettingsFieldKinds {
  struct Video { VideoSettings video; };
  struct Bitrate { std::uint32_t kbps = 0; };
  struct Encoder { media::Encoder encoder = media::Encoder::Cpu; };
  struct Delay { std::uint32_t secs = 0; };
  struct VirtualCamera { std::string device; };
  struct NdiName { std::string name; };
  struct RemoteEnabled { bool on = false; };
  // As typed.
  struct RemotePort { std::string text; };
  struct RemotePassword { std::string text; };
  struct StingerCut { std::size_t slot = 0; float cut_point = 0.0f; };
  struct StingerClear { std::size_t slot = 0; };
};
struct SettingsField
    : SettingsFieldKinds,
      LargeOneOf<SettingsFieldKinds::Video, SettingsFieldKinds::Bitrate, SettingsFieldKinds::Encoder,
                 SettingsFieldKinds::Delay, SettingsFieldKinds::VirtualCamera, SettingsFieldKinds::NdiName,
                 SettingsFieldKinds::RemoteEnabled, SettingsFieldKinds::RemotePort,
                 SettingsFieldKinds::RemotePassword, SettingsFieldKinds::StingerCut,
                 SettingsFieldKinds::StingerClear> {
  // Copying, moving and destroying are compiled once, in message.cpp.
  template <typename T>
  requires has<std::remove_cvref_t<T>> SettingsField(T&& alternative)
      : LargeOneOf(std::forward<T>(alternative)) {}
  SettingsField();
  SettingsField(const SettingsField&);
  SettingsField(SettingsField&&) noexcept;
  SettingsField& operator=(const SettingsField&);
  SettingsField& operator=(SettingsField&&) noexcept;
  ~SettingsField();
};

// One change of a streaming destination.
struct DestinationFieldKinds {
  struct Enabled { bool on = false; };
  struct Platform { studio::Platform platform = studio::Platform::YouTube; };
  struct Url { std::string text; };
  struct Key { std::string text; };
};
struct DestinationField : DestinationFieldKinds,
                          OneOf<DestinationFieldKinds::Enabled, DestinationFieldKinds::Platform,
                                DestinationFieldKinds::Url, DestinationFieldKinds::Key> {
  using OneOf::OneOf;
};

struct MessageKinds {
  // --- Main loop and windows ---
  struct Tick {};
  struct Language { ui::LanguageMessage message; };
  struct Key { ui::KeyEvent event; };
  struct WindowClosed { ui::WindowId window; };
  struct CloseRequested { ui::WindowId window; };
  struct WindowOpened { ui::WindowId window; };
  // --- Switching and transitions ---
  struct Preview { std::uint64_t id = 0; };
  struct QuickPlay { std::uint64_t id = 0; };
  struct Cut {};
  struct Auto {};
  struct SetTransition { TransitionKind kind = TransitionKind::Cut; };
  struct SetTransitionMs { std::uint32_t ms = 0; };
  struct TBar { float position = 0.0f; };
  struct TBarReleased {};
  struct Overlay { std::size_t slot = 0; std::uint64_t id = 0; };
  struct OverlayOff { std::size_t slot = 0; };
  struct Ftb {};
  struct Stinger { std::size_t slot = 0; };
  // --- Adding inputs ---
  struct OpenAddInput {};
  struct AddKindChosen { AddKind kind = AddKind::Camera; };
  struct AddDevice { std::string name; };
  struct AddUrlChanged { std::string text; };
  struct AddTransparent { bool on = false; };
  struct AddStream {};
  struct AddDataTitle {};
  struct AddTemplateLive {};
  struct AddBrowser {};
  struct PickTemplate {};
  struct TemplatePicked { std::optional<Path> path; };
  struct AddColor { std::array<std::uint8_t, 4> rgba{}; };
  struct AddTestPattern {};
  struct AddScreen {};
  struct AddSystemAudio {};
  struct AddMix {};
  struct PickFile {};
  struct PickImage {};
  struct PickPlaylist {};
  struct PlaylistPicked { std::vector<Path> paths; };
  struct PickPresentation {};
  struct PresentationPicked { std::optional<Path> path; };
  // `image`: the dialog was opened by PickImage.
  struct FilePicked { std::optional<Path> path; bool image = false; };
  struct AddTitleChanged { TitleField field; };
  struct AddTitle {};
  // --- Input list, editing and playback ---
  struct Remove { std::uint64_t id = 0; };
  struct MoveInput { std::uint64_t id = 0; std::int32_t step = 0; };
  struct Edit { std::uint64_t id = 0; };
  struct EditTabChosen { EditTab tab = EditTab::General; };
  struct EditChanged { EditField field; };
  struct EditSave {};
  struct PickLut {};
  struct LutPicked { std::optional<Path> path; };
  struct Play { std::uint64_t id = 0; };
  struct Pause { std::uint64_t id = 0; };
  struct Restart { std::uint64_t id = 0; };
  struct Seek { std::uint64_t id = 0; float position = 0.0f; };
  struct Step { std::uint64_t id = 0; std::int32_t step = 0; };
  struct SubMixSelect { std::uint64_t id = 0; std::uint64_t index = 0; };
  // --- Audio ---
  struct Volume { std::uint64_t id = 0; float volume = 0.0f; };
  struct Mute { std::uint64_t id = 0; };
  struct AudioFollow { std::uint64_t id = 0; };
  struct Bus { std::uint64_t id = 0; std::size_t bus = 0; };
  struct Solo { std::uint64_t id = 0; };
  struct MasterVolume { float volume = 0.0f; };
  struct MasterMute {};
  struct BusVolume { std::size_t bus = 0; float volume = 0.0f; };
  struct BusMute { std::size_t bus = 0; };
  struct Headphones { bool on = false; };
  struct HeadphonesSource { MonitorSource source; };
  struct HeadphonesVolume { float volume = 0.0f; };
  // --- Recording, streaming and extra outputs ---
  struct ToggleRecord {};
  struct ToggleDazerAredid {};
  struct PickRecordFolder {};
  struct SetContainer { media::Container container = media::Container::Mp4; };
  struct RecordFolderPicked { std::optional<Path> path; };
  struct OpenStream {};
  struct DestinationChanged { std::size_t index = 0; DestinationField field; };
  struct ToggleStream {};
  struct ToggleExtra { Extra extra = Extra::LiveLan; };
  // --- Windows, settings, projects and dialogs ---
  struct OpenWindow { OutWindow kind = OutWindow::Program; };
  struct ToggleFullscreen { ui::WindowId window; };
  struct CopyText { std::string text; };
  struct OpenSettings {};
  struct SettingsTabChosen { SettingsTab tab = SettingsTab::Video; };
  struct SettingsChanged { SettingsField field; };
  struct PickStinger { std::size_t slot = 0; };
  struct StingerPicked { std::size_t slot = 0; std::optional<Path> path; };
  struct LearnShortcut { Action action; };
  struct ClearShortcuts { Action action; };
  struct SettingsApply {};
  struct SaveProject {};
  struct OpenProject {};
  // `save`: from the save dialog, else from the open dialog.
  struct ProjectPicked { std::optional<Path> path; bool save = false; };
  struct CloseDialog {};
  struct QuitConfirmed {};
  // "Save" in the question asked before closing a show with unsaved changes.
  struct SaveAndQuit {};
  struct DismissError {};
  struct SidePanel { studio::SidePanel panel = studio::SidePanel::Mixer; };
  struct ClearDrawing {};
  // The inputs grid was scrolled or laid out anew.
  struct InputsScrolled { ui::Viewport viewport; };
};

struct Message
    : MessageKinds,
      LargeOneOf<MessageKinds::Tick, MessageKinds::Language, MessageKinds::Key, MessageKinds::WindowClosed,
                 MessageKinds::CloseRequested, MessageKinds::WindowOpened, MessageKinds::Preview,
                 MessageKinds::QuickPlay, MessageKinds::Cut, MessageKinds::Auto, MessageKinds::SetTransition,
                 MessageKinds::SetTransitionMs, MessageKinds::TBar, MessageKinds::TBarReleased,
                 MessageKinds::Overlay, MessageKinds::OverlayOff, MessageKinds::Ftb, MessageKinds::Stinger,
                 MessageKinds::OpenAddInput, MessageKinds::AddKindChosen, MessageKinds::AddDevice,
                 MessageKinds::AddUrlChanged, MessageKinds::AddTransparent, MessageKinds::AddStream,
                 MessageKinds::AddDataTitle, MessageKinds::AddTemplateLive, MessageKinds::AddBrowser,
                 MessageKinds::PickTemplate, MessageKinds::TemplatePicked, MessageKinds::AddColor,
                 MessageKinds::AddTestPattern, MessageKinds::AddScreen, MessageKinds::AddSystemAudio,
                 MessageKinds::AddMix, MessageKinds::PickFile, MessageKinds::PickImage,
                 MessageKinds::PickPlaylist, MessageKinds::PlaylistPicked, MessageKinds::PickPresentation,
                 MessageKinds::PresentationPicked, MessageKinds::FilePicked, MessageKinds::AddTitleChanged,
                 MessageKinds::AddTitle, MessageKinds::Remove, MessageKinds::MoveInput, MessageKinds::Edit,
                 MessageKinds::EditTabChosen, MessageKinds::EditChanged, MessageKinds::EditSave,
                 MessageKinds::PickLut, MessageKinds::LutPicked, MessageKinds::Play, MessageKinds::Pause,
                 MessageKinds::Restart, MessageKinds::Seek, MessageKinds::Step, MessageKinds::SubMixSelect,
                 MessageKinds::Volume, MessageKinds::Mute, MessageKinds::AudioFollow, MessageKinds::Bus,
                 MessageKinds::Solo, MessageKinds::MasterVolume, MessageKinds::MasterMute,
                 MessageKinds::BusVolume, MessageKinds::BusMute, MessageKinds::Headphones,
                 MessageKinds::HeadphonesSource, MessageKinds::HeadphonesVolume, MessageKinds::ToggleRecord,
                 MessageKinds::ToggleDazerAredid, MessageKinds::PickRecordFolder, MessageKinds::SetContainer,
                 MessageKinds::RecordFolderPicked, MessageKinds::OpenStream, MessageKinds::DestinationChanged,
                 MessageKinds::ToggleStream, MessageKinds::ToggleExtra, MessageKinds::OpenWindow,
                 MessageKinds::ToggleFullscreen, MessageKinds::CopyText, MessageKinds::OpenSettings,
                 MessageKinds::SettingsTabChosen, MessageKinds::SettingsChanged, MessageKinds::PickStinger,
                 MessageKinds::StingerPicked, MessageKinds::LearnShortcut, MessageKinds::ClearShortcuts,
                 MessageKinds::SettingsApply, MessageKinds::SaveProject, MessageKinds::OpenProject,
                 MessageKinds::ProjectPicked, MessageKinds::CloseDialog, MessageKinds::QuitConfirmed,
                 MessageKinds::SaveAndQuit, MessageKinds::DismissError, MessageKinds::SidePanel,
                 MessageKinds::ClearDrawing, MessageKinds::InputsScrolled> {
  // Copying, moving and destroying are compiled once, in message.cpp; making one from an
  // alternative touches that alternative only.
  template <typename T>
    requires has<std::remove_cvref_t<T>>
  Message(T&& alternative) : LargeOneOf(std::forward<T>(alternative)) {}
  Message();
  Message(const Message&);
  Message(Message&&) noexcept;
  Message& operator=(const Message&);
  Message& operator=(Message&&) noexcept;
  ~Message();

  // The one-argument builders handed to sliders, text fields, check boxes, the title form and
  // the language menu.
  static Message tbar(float position) { return TBar{position}; }
  static Message master_volume(float volume) { return MasterVolume{volume}; }
  static Message headphones_volume(float volume) { return HeadphonesVolume{volume}; }
  static Message add_url_changed(std::string text) { return AddUrlChanged{std::move(text)}; }
  static Message add_transparent(bool on) { return AddTransparent{on}; }
  static Message add_title_changed(TitleField field) { return AddTitleChanged{std::move(field)}; }
  static Message language(ui::LanguageMessage message) { return Language{std::move(message)}; }
};

// A message made into the interface's shared form (ui::detail::erase finds it by its argument),
// so that the shared pointer's making is compiled once too.
ui::AnyMessage erase_message(Message&& message);

// The alternative's name and its payload in parentheses, ", " between values: "Cut",
// "Overlay(2, 7)", "AddDevice(\"Cam\")", "TemplatePicked(None)". Stream keys, passwords,
// typed addresses (which may carry credentials) and copied text read "****", so that a logged
// message never shows a secret.
std::string debug_text(const Message& message);
std::string debug_text(const Action& action);
std::ostream& operator<<(std::ostream& out, const Message& message);
// Rows of (name, carries sound, (left, right) levels): [("Test pattern", true, (0.0, 0.0))].
std::string debug_text(const std::vector<std::tuple<std::string, bool, Levels>>& rows);

// The variant names of the small enumerations.
std::string_view name(AddKind kind);
std::string_view name(EditTab tab);
std::string_view name(TriggerWhen when);
std::string_view name(SettingsTab tab);
std::string_view name(Extra extra);
std::string_view name(OutWindow kind);
std::string_view name(SidePanel panel);

}  // namespace zelvan::studio
