#pragma once
// Every event of zelvan-titles as one value: a control of the window, a key, a timer, a dialog's
// or a background job's answer. Plain copyable data only; views hand one message to several
// widgets. Only the dispatcher (update.cpp) looks at every alternative.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/table.hpp"
#include "library/entry.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/keyboard.hpp"
#include "zelvan/ui/language_menu.hpp"

namespace zelvan::titles {

using std::filesystem::path;

// Which colour of a layer a colour control edits; the numbers are stable (hex texts are keyed by them).
enum class ColorTarget : std::uint8_t { Main, Outline, Shadow, Gradient, Border };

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
namespace edit {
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
}  // namespace edit

using Edit = std::variant<edit::Name, edit::Field, edit::Text, edit::Size, edit::Bold, edit::Shadow,
                          edit::Align, edit::Font, edit::Italic, edit::Uppercase, edit::Wrap, edit::Valign,
                          edit::LetterSpacing, edit::LineHeight, edit::Outline, edit::ShadowX, edit::ShadowY,
                          edit::ShadowBlur, edit::Color, edit::Radius, edit::Ellipse, edit::Gradient,
                          edit::GradientAngle, edit::Border, edit::Opacity, edit::Speed, edit::Separator,
                          edit::Direction, edit::ClockMode, edit::ClockFormat, edit::ClockDuration,
                          edit::ClockTarget, edit::AnimKind, edit::AnimDuration, edit::AnimDelay>;

namespace msg {
// Application and template files.
struct Language { ui::LanguageMessage message; };
struct Key { ui::KeyEvent event; };
struct Tick {};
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
struct LibraryScanned { std::vector<library::Entry> entries; };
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
// clang-format on
}  // namespace msg

using Message =
    std::variant<msg::Language, msg::Key, msg::Tick, msg::PickPreset, msg::Open, msg::Opened, msg::Save,
                 msg::SaveAs, msg::SaveTo, msg::ExportPng, msg::ExportPngTo, msg::ExportSequence,
                 msg::ExportSequenceTo, msg::SequenceExported, msg::Rename, msg::FontsLoaded, msg::Select,
                 msg::AddText, msg::AddRect, msg::AddTicker, msg::AddClock, msg::AddImage, msg::ImagePicked,
                 msg::DeleteLayer, msg::RaiseLayer, msg::LowerLayer, msg::ToggleVisible, msg::Dragged,
                 msg::BoundsText, msg::Duplicate, msg::Copy, msg::Paste, msg::PasteText, msg::Align,
                 msg::EditLayer, msg::ColorHex, msg::ChangeImage, msg::ViewChanged, msg::Zoom, msg::ZoomFit,
                 msg::ToggleGrid, msg::ToggleSnap, msg::ToggleSafeArea, msg::ShowLibrary, msg::SelectTab,
                 msg::PreviewIn, msg::PreviewOut, msg::RefreshLibrary, msg::LibraryScanned, msg::OpenPath,
                 msg::SaveToLibrary, msg::ChooseLibraryFolder, msg::LibraryFolderChosen, msg::SetValue,
                 msg::StepValue, msg::PickImageValue, msg::ImageValuePicked, msg::ClockControl,
                 msg::TakeToggle, msg::CopyText, msg::OpenDataFile, msg::DataFilePicked, msg::DataUrl,
                 msg::DataConnect, msg::DataLoaded, msg::DataRow, msg::DataStep, msg::DataPoll,
                 msg::DataPollSecs, msg::DataAutoNext, msg::DataAutoSecs, msg::DataTick, msg::DataClear>;

static_assert(std::variant_size_v<Message> == 73);
static_assert(std::variant_size_v<Edit> == 35);

// The plain functions from a payload to a message that text fields, check boxes and the
// language menu are given.
inline Message rename(const std::string& text) { return msg::Rename{text}; }
inline Message language(ui::LanguageMessage m) { return msg::Language{std::move(m)}; }

}  // namespace zelvan::titles
