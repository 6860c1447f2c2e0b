#pragma once
// Every event of zelvan-titles as one value: a control of the window, a key, a timer, a dialog's
// or a background job's answer. Plain copyable data only; views hand one message to several
// widgets. Only the dispatcher (update.cpp) looks at every alternative.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "data/table.hpp"
#include "library/entry.hpp"
#include "zelvan/base/large_one_of.hpp"
#include "zelvan/base/one_of.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/keyboard.hpp"
#include "zelvan/ui/language_message.hpp"
#include "zelvan/ui/node.hpp"

namespace zelvan::titles {

using std::filesystem::path;

// Which colour of a layer a colour control edits; the numbers are stable (hex texts are keyed by them).
enum class ColorTarget : std::uint8_t { Main, Outline, Shadow, Gradient, Border };

// The answer to the question asked before a window with unsaved changes closes.
enum class CloseChoice : std::uint8_t { Save, Discard, Cancel };

// The tab of the right panel.
enum class PanelTab : std::uint8_t { Layer, Playout, Data };

// The command of a clock control; SetLength carries milliseconds.
struct ClockCommand {
  struct Start {
    friend bool operator==(Start, Start) = default;
  };
  struct Stop {
    friend bool operator==(Stop, Stop) = default;
  };
  struct Reset {
    friend bool operator==(Reset, Reset) = default;
  };
  struct SetLength {
    std::int64_t ms = 0;
    friend bool operator==(SetLength, SetLength) = default;
  };
  std::variant<Start, Stop, Reset, SetLength> value;
  friend bool operator==(const ClockCommand&, const ClockCommand&) = default;
};

// One property change of the selected layer. The alternative's index is the edit kind that
// coalesces continuous edits into one undo step, so the order is fixed.
// clang-format off
struct EditKinds {
  struct Name { std::string text; };
  struct Field { std::string text; };
  struct Text { std::string text; };
  struct Size { float value = 0; };
  struct Bold { bool on = false; };
  struct Shadow { bool on = false; };
  struct Align { media::Align value = media::Align::Start; };
  struct Font { std::string family; };
  struct Italic { bool on = false; };
  struct Uppercase { bool on = false; };
  struct Wrap { bool on = false; };
  struct Valign { media::Align value = media::Align::Center; };
  struct LetterSpacing { float value = 0; };
  struct LineHeight { float value = 0; };
  struct Outline { float value = 0; };
  struct ShadowX { float value = 0; };
  struct ShadowY { float value = 0; };
  struct ShadowBlur { float value = 0; };
  struct Color {
    media::Rgba rgba{};
    ColorTarget target = ColorTarget::Main;
  };
  struct Radius { float value = 0; };
  struct Ellipse { bool on = false; };
  struct Gradient { bool on = false; };
  struct GradientAngle { float value = 0; };
  struct Border { float value = 0; };
  struct Opacity { float value = 0; };
  struct Speed { float value = 0; };
  struct Separator { std::string text; };
  struct Direction { media::TickerDirection value = media::TickerDirection::Left; };
  struct ClockMode { media::ClockMode value = media::ClockMode::CountDown; };
  struct ClockFormat { std::string text; };
  struct ClockDuration { float seconds = 0; };
  struct ClockTarget { std::string text; };
  struct AnimKind { media::AnimKind value = media::AnimKind::None; bool out = false; };
  struct AnimDuration { bool out = false; float value = 0; };
  struct AnimDelay { bool out = false; float value = 0; };
};
// clang-format on

struct Edit
    : EditKinds,
      LargeOneOf<EditKinds::Name, EditKinds::Field, EditKinds::Text, EditKinds::Size, EditKinds::Bold,
            EditKinds::Shadow, EditKinds::Align, EditKinds::Font, EditKinds::Italic, EditKinds::Uppercase,
            EditKinds::Wrap, EditKinds::Valign, EditKinds::LetterSpacing, EditKinds::LineHeight,
            EditKinds::Outline, EditKinds::ShadowX, EditKinds::ShadowY, EditKinds::ShadowBlur, EditKinds::Color,
            EditKinds::Radius, EditKinds::Ellipse, EditKinds::Gradient, EditKinds::GradientAngle,
            EditKinds::Border, EditKinds::Opacity, EditKinds::Speed, EditKinds::Separator, EditKinds::Direction,
            EditKinds::ClockMode, EditKinds::ClockFormat, EditKinds::ClockDuration, EditKinds::ClockTarget,
            EditKinds::AnimKind, EditKinds::AnimDuration, EditKinds::AnimDelay> {
  // As for Message below: copying, moving and destroying are compiled once, in message.cpp.
  template <typename T>
    requires has<std::remove_cvref_t<T>>
  Edit(T&& alternative) : LargeOneOf(std::forward<T>(alternative)) {}
  Edit();
  Edit(const Edit&);
  Edit(Edit&&) noexcept;
  Edit& operator=(const Edit&);
  Edit& operator=(Edit&&) noexcept;
  ~Edit();
};

// clang-format off
struct MessageKinds {
  // Application and template files.
  struct Tick {};
  struct Language { ui::LanguageMessage message; };
  struct Key { ui::KeyEvent event; };
  struct PickPreset { std::size_t index = 0; };
  struct Open {};
  struct Opened { std::optional<path> file; };
  struct Save {};
  struct SaveAs {};
  struct SaveTo { std::optional<path> file; };
  struct ExportPng {};
  struct ExportPngTo { std::optional<path> file; };
  struct ExportSequence {};
  struct ExportSequenceTo { std::optional<path> folder; };
  struct SequenceExported { std::variant<std::uint32_t, std::string> frames_or_error; };
  struct Rename { std::string name; };
  struct FontsLoaded { std::vector<std::string> families; };
  struct CloseRequested {};
  struct CloseAnswer { CloseChoice choice = CloseChoice::Cancel; };
  // Layers.
  struct Select { std::optional<std::size_t> layer; };
  struct AddText {};
  struct AddRect {};
  struct AddTicker {};
  struct AddClock {};
  struct AddImage {};
  struct ImagePicked { std::optional<path> file; };
  struct DeleteLayer { std::size_t layer = 0; };
  struct RaiseLayer { std::size_t layer = 0; };
  struct LowerLayer { std::size_t layer = 0; };
  struct ToggleVisible { std::size_t layer = 0; };
  struct Dragged { std::size_t layer = 0; media::Box2 bounds; bool ended = false; };
  struct BoundsText { std::size_t layer = 0; std::string text; char coordinate = 'x'; };
  struct Duplicate {};
  struct Copy {};
  struct Paste {};
  struct PasteText { std::optional<std::string> text; };
  struct Align { std::uint8_t to = 0; };  // 0 left, 1 centre across, 2 right, 3 top, 4 centre down, 5 bottom
  struct EditLayer { Edit edit; };
  struct ColorHex { std::string text; ColorTarget target = ColorTarget::Main; };
  struct ChangeImage {};
  // Canvas, panels and previews.
  struct ViewChanged { float pan_x = 0; float pan_y = 0; float zoom = 1; };
  struct Zoom { float factor = 1; };
  struct ZoomFit {};
  struct ToggleGrid {};
  struct ToggleSnap {};
  struct ToggleSafeArea {};
  struct ShowLibrary { bool shown = false; };
  struct SelectTab { PanelTab tab = PanelTab::Playout; };
  struct PreviewIn {};
  struct PreviewOut {};
  // Library.
  struct RefreshLibrary {};
  // One page of the list: its entries, the place of the first in the whole list, and how many
  // the whole list holds (no more than the page's when 0).
  struct LibraryScanned { std::vector<library::Entry> entries; std::size_t first = 0; std::size_t total = 0; };
  struct LibraryPage { std::size_t first = 0; };
  struct OpenPath { path file; };
  struct SaveToLibrary {};
  struct ChooseLibraryFolder {};
  struct LibraryFolderChosen { std::optional<path> folder; };
  // Playout.
  struct SetValue { std::string field; std::string text; };
  struct StepValue { std::string field; std::int64_t step = 0; };
  struct PickImageValue { std::string field; };
  struct ImageValuePicked { std::string field; std::optional<path> file; };
  struct ClockControl { std::string field; ClockCommand command; };
  struct TakeToggle {};
  struct CopyText { std::string text; };
  // Live data.
  struct OpenDataFile {};
  struct DataFilePicked { std::optional<path> file; };
  struct DataUrl { std::string url; };
  struct DataConnect {};
  struct DataLoaded { std::variant<data::Table, std::string> table_or_error; bool keep_row = false; };
  struct DataRow { std::size_t row = 0; };
  struct DataStep { std::int64_t step = 0; };
  struct DataPoll { bool on = false; };
  struct DataPollSecs { std::string text; };
  struct DataAutoNext { bool on = false; };
  struct DataAutoSecs { std::string text; };
  struct DataTick {};
  struct DataClear {};
};
// clang-format on

struct Message
    : MessageKinds,
      LargeOneOf<MessageKinds::Tick, MessageKinds::Language, MessageKinds::Key, MessageKinds::PickPreset,
                 MessageKinds::Open, MessageKinds::Opened, MessageKinds::Save, MessageKinds::SaveAs,
                 MessageKinds::SaveTo, MessageKinds::ExportPng, MessageKinds::ExportPngTo,
                 MessageKinds::ExportSequence, MessageKinds::ExportSequenceTo, MessageKinds::SequenceExported,
                 MessageKinds::Rename, MessageKinds::FontsLoaded, MessageKinds::CloseRequested,
                 MessageKinds::CloseAnswer, MessageKinds::Select, MessageKinds::AddText,
                 MessageKinds::AddRect, MessageKinds::AddTicker, MessageKinds::AddClock,
                 MessageKinds::AddImage, MessageKinds::ImagePicked, MessageKinds::DeleteLayer,
                 MessageKinds::RaiseLayer, MessageKinds::LowerLayer, MessageKinds::ToggleVisible,
                 MessageKinds::Dragged, MessageKinds::BoundsText, MessageKinds::Duplicate, MessageKinds::Copy,
                 MessageKinds::Paste, MessageKinds::PasteText, MessageKinds::Align, MessageKinds::EditLayer,
                 MessageKinds::ColorHex, MessageKinds::ChangeImage, MessageKinds::ViewChanged,
                 MessageKinds::Zoom, MessageKinds::ZoomFit, MessageKinds::ToggleGrid,
                 MessageKinds::ToggleSnap, MessageKinds::ToggleSafeArea, MessageKinds::ShowLibrary,
                 MessageKinds::SelectTab, MessageKinds::PreviewIn, MessageKinds::PreviewOut,
                 MessageKinds::RefreshLibrary, MessageKinds::LibraryScanned, MessageKinds::LibraryPage,
                 MessageKinds::OpenPath,
                 MessageKinds::SaveToLibrary, MessageKinds::ChooseLibraryFolder,
                 MessageKinds::LibraryFolderChosen, MessageKinds::SetValue, MessageKinds::StepValue,
                 MessageKinds::PickImageValue, MessageKinds::ImageValuePicked, MessageKinds::ClockControl,
                 MessageKinds::TakeToggle, MessageKinds::CopyText, MessageKinds::OpenDataFile,
                 MessageKinds::DataFilePicked, MessageKinds::DataUrl, MessageKinds::DataConnect,
                 MessageKinds::DataLoaded, MessageKinds::DataRow, MessageKinds::DataStep,
                 MessageKinds::DataPoll, MessageKinds::DataPollSecs, MessageKinds::DataAutoNext,
                 MessageKinds::DataAutoSecs, MessageKinds::DataTick, MessageKinds::DataClear> {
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
};

// A message made into the interface's shared form (ui::detail::erase finds it by its argument),
// so that the shared pointer's making is compiled once too.
ui::AnyMessage erase_message(Message&& message);

static_assert(Message::count == 76);
static_assert(Edit::count == 35);

// The plain functions from a payload to a message that text fields, check boxes and the
// language menu are given.
inline Message rename(const std::string& text) { return Message::Rename{text}; }
inline Message language(ui::LanguageMessage m) { return Message::Language{std::move(m)}; }

}  // namespace zelvan::titles
