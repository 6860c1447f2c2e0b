// The debug text of messages: names from fixed tables in alternative order, payloads printed
// field by field through structured bindings. Apart from the special members (message.cpp), so
// that neither file takes long to compile.
#include "app/message.hpp"

#include <array>
#include <cmath>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "zelvan/base/json.hpp"

namespace zelvan::studio {
namespace {

// Tables, one name per alternative, kept in rows.
// clang-format off
constexpr std::array<std::string_view, 99> message_names{
    "Tick", "Language", "Key", "WindowClosed", "CloseRequested", "WindowOpened", "Preview", "QuickPlay", "Cut",
    "Auto", "SetTransition", "SetTransitionMs", "TBar", "TBarReleased", "Overlay", "OverlayOff", "Ftb",
    "Stinger", "OpenAddInput", "AddKindChosen", "AddDevice", "AddUrlChanged", "AddTransparent", "AddStream",
    "AddDataTitle", "AddTemplateLive", "AddBrowser", "PickTemplate", "TemplatePicked", "AddColor",
    "AddTestPattern", "AddScreen", "AddSystemAudio", "AddMix", "PickFile", "PickImage", "PickPlaylist",
    "PlaylistPicked", "PickPresentation", "PresentationPicked", "FilePicked", "AddTitleChanged", "AddTitle",
    "Remove", "MoveInput", "Edit", "EditTabChosen", "EditChanged", "EditSave", "PickLut", "LutPicked", "Play",
    "Pause", "Restart", "Seek", "Step", "SubMixSelect", "Volume", "Mute", "AudioFollow", "Bus", "Solo",
    "MasterVolume", "MasterMute", "BusVolume", "BusMute", "Headphones", "HeadphonesSource", "HeadphonesVolume",
    "ToggleRecord", "ToggleDazerAredid", "PickRecordFolder", "SetContainer", "RecordFolderPicked", "OpenStream",
    "DestinationChanged", "ToggleStream", "ToggleExtra", "OpenWindow", "ToggleFullscreen", "CopyText",
    "OpenSettings", "SettingsTabChosen", "SettingsChanged", "PickStinger", "StingerPicked", "LearnShortcut",
    "ClearShortcuts", "SettingsApply", "SaveProject", "OpenProject", "ProjectPicked", "CloseDialog",
    "QuitConfirmed", "SaveAndQuit", "DismissError", "SidePanel", "ClearDrawing",
    "InputsScrolled"};
// The position in each table is the alternative's index in its OneOf list. one_of() checks only
// the length at compile time, so two swapped names would still compile and print the wrong word.
constexpr std::array<std::string_view, 4> title_field_names{"Headline", "Subline", "Layout", "Accent"};
constexpr std::array<std::string_view, 20> edit_field_names{
    "Name",        "Title",   "Looping",  "Position", "Url",       "TemplateValue", "CameraAudio",
    "ImageSecs",   "Transparent", "DazerAredid", "Effects", "AudioFx", "Buses", "LayerAdd",
    "LayerRemove", "Layer",   "SubMixToggle", "TriggerDraft", "TriggerAdd", "TriggerRemove"};
constexpr std::array<std::string_view, 11> settings_field_names{
    "Video",  "Bitrate",       "Encoder",        "Delay",      "VirtualCamera", "NdiName",
    "RemoteEnabled", "RemotePort", "RemotePassword", "StingerCut", "StingerClear"};
constexpr std::array<std::string_view, 4> destination_field_names{"Enabled", "Platform", "Url", "Key"};
// Follows the order of Action's alternatives, which are declared outside this file; a new action
// needs its name at the same position.
constexpr std::array<std::string_view, 19> action_names{
    "Cut",      "Auto",         "FadeToBlack", "Preview", "QuickPlay", "OverlayToggle", "OverlayOff",
    "Stinger",  "ToggleRecord", "ToggleStream", "ToggleDazerAredid", "NextItem", "PreviousItem", "Play",
    "Pause",    "Restart",      "ToggleMute",  "MasterMute", "ClearDrawing"};
constexpr std::array<std::string_view, 3> monitor_source_names{"Master", "Bus", "Solo"};
// clang-format on

template <class T, std::size_t N>
std::string_view table_name(const std::array<std::string_view, N>& names, T value) {
  // One bounds check covers both ends, because a negative value turns into a huge unsigned number.
  // With the three names of Extra, Ndi is 2 and reads "Ndi", while a stray 3 reads "?".
  const auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : std::string_view("?");
}

// The enum_name overloads let Printer::value() print any enumeration with one call. Each table
// relies on enumerators that count up from 0 in the same order; an enumerator past the table's end
// prints "?" instead of failing to compile.
std::string_view enum_name(TransitionKind kind) {
  static constexpr std::array<std::string_view, 6> names{"Cut", "Fade", "Wipe", "Slide", "Zoom", "BarnDoor"};
  return table_name(names, kind);
}
std::string_view enum_name(OverlayPosition position) {
  static constexpr std::array<std::string_view, 5> names{"Full", "TopLeft", "TopRight", "BottomLeft",
                                                         "BottomRight"};
  return table_name(names, position);
}
std::string_view enum_name(media::TitleLayout layout) {
  static constexpr std::array<std::string_view, 3> names{"LowerThird", "Centered", "TopBanner"};
  return table_name(names, layout);
}
std::string_view enum_name(Platform platform) {
  static constexpr std::array<std::string_view, 6> names{"YouTube", "Twitch",     "Facebook",
                                                         "Kick",    "CustomRtmp", "Srt"};
  return table_name(names, platform);
}
std::string_view enum_name(media::Encoder encoder) { return media::name(encoder); }
std::string_view enum_name(media::Container container) { return media::name(container); }
// Catches the enumerations that have a name() function, such as AddKind or Extra. An enumeration
// with neither its own overload nor a name() stops the build instead of printing a number.
template <class E>
requires requires(E e) { name(e); }
std::string_view enum_name(E e) { return name(e); }

// Stands in for any field while counting a record's fields; never called.
struct AnyField {
  // Converts to whatever type a field asks for. No body is needed, as the conversion is used only
  // inside requires expressions, which are not evaluated.
  template <class T>
  operator T() const;
};

template <class T>
constexpr int field_count() {
  // Two fields must be tried before one, since an aggregate accepts fewer initializers than it has
  // fields: Overlay{x} is valid too and would count as 1. A record with three fields also counts
  // as 2, and the binding in fields() then fails to compile, so payloads are limited to two
  // fields.
  if constexpr (requires { T{AnyField{}, AnyField{}}; })
    return 2;
  else if constexpr (requires { T{AnyField{}}; })
    return 1;
  else
    return 0;
}

// Payloads that may hold a secret: keys and passwords, addresses with credentials in them, and
// the copied remote-control address with its password.
template <class T>
constexpr bool is_secret =
    std::is_same_v<T, SettingsField::RemotePassword> || std::is_same_v<T, DestinationField::Key> ||
    std::is_same_v<T, DestinationField::Url> || std::is_same_v<T, EditField::Url> ||
    std::is_same_v<T, Message::AddUrlChanged> || std::is_same_v<T, Message::CopyText>;

// Collects the text in `out` while walking a value by its static type. value() picks the format,
// one_of() writes an alternative's name, and fields() writes its payload by calling value() again,
// so nested records such as EditChanged holding a Layer need no code of their own.
class Printer {
 public:
  std::string out;

  template <class T>
  void value(const T& v) {
    // The order of the branches matters. bool is also an integral type and would print as 1 or 0
    // if it reached the integral branch, and std::string also has begin() and size() and would
    // print as a list of numbers.
    if constexpr (std::is_same_v<T, bool>) {
      out += v ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
      number(static_cast<float>(v));
    } else if constexpr (std::is_integral_v<T>) {
      // Small integers such as std::uint8_t are promoted to int here, so a bus mask of 5 prints as
      // 5 and not as a character.
      out += std::to_string(v);
    } else if constexpr (std::is_enum_v<T>) {
      out += enum_name(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      quoted(v);
    } else if constexpr (std::is_same_v<T, Path>) {
      quoted(v.string());
    } else if constexpr (std::is_same_v<T, ui::WindowId>) {
      out += "WindowId(" + std::to_string(v.value) + ")";
    } else if constexpr (std::is_same_v<T, ui::LanguageMessage>) {
      std::ostringstream s;
      s << v;
      out += s.str();
    } else if constexpr (std::is_same_v<T, ui::KeyEvent>) {
      key_event(v);
    } else if constexpr (std::is_same_v<T, VideoSettings>) {
      out += "VideoSettings { width: " + std::to_string(v.width) + ", height: " + std::to_string(v.height) +
             ", fps: " + std::to_string(v.fps) + " }";
    } else if constexpr (std::is_same_v<T, ui::Viewport>) {
      out += "Viewport { offset: ";
      number(v.offset);
      out += ", width: ";
      number(v.width);
      out += ", height: ";
      number(v.height);
      out += " }";
    } else if constexpr (std::is_same_v<T, LayerConfig>) {
      out += "LayerConfig { source: ";
      value(v.source);
      out += ", rect: ";
      value(v.rect);
      out += " }";
    } else if constexpr (std::is_same_v<T, Effects> || std::is_same_v<T, AudioFx>) {
      // Only a placeholder is written for these two, which keeps a logged effects change to one
      // short word.
      out += std::is_same_v<T, Effects> ? "Effects { .. }" : "AudioFx { .. }";
    } else if constexpr (std::is_same_v<T, TitleField>) {
      one_of(v, title_field_names);
    } else if constexpr (std::is_same_v<T, EditField>) {
      one_of(v, edit_field_names);
    } else if constexpr (std::is_same_v<T, SettingsField>) {
      one_of(v, settings_field_names);
    } else if constexpr (std::is_same_v<T, DestinationField>) {
      one_of(v, destination_field_names);
    } else if constexpr (std::is_same_v<T, Action>) {
      one_of(v, action_names);
    } else if constexpr (std::is_same_v<T, MonitorSource>) {
      one_of(v, monitor_source_names);
    } else if constexpr (std::is_same_v<T, Message>) {
      one_of(v, message_names);
    } else if constexpr (requires {
                           v.has_value();
                           *v;
                         }) {
      // The contained value goes through value() again, so a path inside is quoted:
      // TemplatePicked(Some("a.json")).
      if (!v) {
        out += "None";
      } else {
        out += "Some(";
        value(*v);
        out += ')';
      }
    } else if constexpr (requires {
                           v.begin();
                           v.size();
                         }) {
      // Tested before the tuple branch because std::array fits both. An opaque red AddColor
      // therefore prints as AddColor([255, 0, 0, 255]), and an empty list as [].
      out += '[';
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ", ";
        first = false;
        value(item);
      }
      out += ']';
    } else if constexpr (requires { std::tuple_size<T>::value; }) {
      out += '(';
      std::apply(
          [this](const auto&... items) {
            // The comma fold runs from left to right, so the items keep their order and only the
            // first one goes without a separator.
            bool first = true;
            ((out += first ? "" : ", ", first = false, value(items)), ...);
          },
          v);
      out += ')';
    } else {
      // The condition depends on T, so it fires only when a type that matched no branch is really
      // printed; a plain false could be rejected even when unused.
      static_assert(sizeof(T) == 0, "no debug text for this type");
    }
  }

  template <class T, std::size_t N>
  void one_of(const T& v, const std::array<std::string_view, N>& names) {
    // Adding an alternative without a table entry, or the reverse, stops the build here. For
    // Overlay{2, 7} the index is 14, names[14] gives "Overlay", and fields() adds "(2, 7)".
    static_assert(T::count == N);
    out += names[v.index()];
    v.visit([this](const auto& alternative) { fields(alternative); });
  }

  template <class T>
  void fields(const T& v) {
    constexpr int count = field_count<T>();
    // Checked before the payload is bound, so the hidden text is not copied into `out`. Nested
    // changes pass through here as well: a new stream key prints as DestinationChanged(0,
    // Key(****)). The match is on the exact type, so a new payload with a secret must be added to
    // is_secret.
    if constexpr (is_secret<T>) {
      out += "(****)";
    } else if constexpr (count == 1) {
      // Binds by reference, so nothing is copied. A record without fields takes none of these
      // branches and prints as its bare name, like Cut.
      const auto& [a] = v;
      out += '(';
      value(a);
      out += ')';
    } else if constexpr (count == 2) {
      const auto& [a, b] = v;
      out += '(';
      value(a);
      out += ", ";
      value(b);
      out += ')';
    }
  }

 private:
  void number(float v) {
    // NaN and the infinities have no form in JSON, so they are written here before the JSON number
    // writer is called.
    if (std::isnan(v))
      out += "NaN";
    else if (std::isinf(v))
      out += v > 0 ? "inf" : "-inf";
    else
      out += json::number_text(v);
  }

  // Escaped as in JSON; text that is not UTF-8 is shown as it is.
  void quoted(std::string_view text) {
    // The JSON text already carries its quotes and escapes; only the fallback has to add quotes
    // itself, and it escapes nothing.
    const auto json = json::write_compact(std::string(text));
    out += json ? *json : '"' + std::string(text) + '"';
  }

  // Ctrl and the character s held down give Pressed("s" + Ctrl), which the message wraps as
  // Key(Pressed("s" + Ctrl)).
  void key_event(const ui::KeyEvent& e) {
    out += e.kind == ui::KeyEvent::Kind::Pressed ? "Pressed(" : "Released(";
    switch (e.key.kind) {
      case ui::Key::Kind::Named:
        out += ui::key_name(e.key.named);
        break;
      case ui::Key::Kind::Character:
        quoted(e.key.text);
        break;
      case ui::Key::Kind::Unidentified:
        out += "Unidentified";
        break;
    }
    const auto& m = e.modifiers;
    // Each pair deduces to a bool and a const char*, so labels of different lengths can share one
    // list. The list also fixes the order in which held modifiers appear.
    for (const auto& [on, label] : {std::pair{m.control, " + Ctrl"}, std::pair{m.alt, " + Alt"},
                                    std::pair{m.shift, " + Shift"}, std::pair{m.logo, " + Super"}})
      if (on) out += label;
    out += ')';
  }
};

// Counting fields through AnyField must see every payload as it is declared.
static_assert(field_count<Message::Tick>() == 0);
// A count wrongly read as 0 would still compile, and the payload would silently vanish from the
// text. These checks cover field types that AnyField might fail to convert to, such as classes
// with their own constructors.
static_assert(field_count<Message::Language>() == 1);
static_assert(field_count<Message::Key>() == 1);
static_assert(field_count<Message::Overlay>() == 2);
// An array field must count once as a whole, not once for each element that brace elision could
// reach.
static_assert(field_count<Message::AddColor>() == 1);
static_assert(field_count<Message::HeadphonesSource>() == 1);
static_assert(field_count<Message::LearnShortcut>() == 1);
static_assert(field_count<Message::EditChanged>() == 1);
// Mixes a plain index with a class-type field, so both must be seen for the index and the change
// to be printed.
static_assert(field_count<Message::DestinationChanged>() == 2);
static_assert(field_count<Message::FilePicked>() == 2);
static_assert(field_count<EditField::Layer>() == 2);
static_assert(field_count<EditField::TriggerDraft>() == 2);
static_assert(field_count<SettingsField::Video>() == 1);
static_assert(field_count<ActionKinds::OverlayToggle>() == 2);
static_assert(field_count<MonitorSourceKinds::Master>() == 0);

}  // namespace

std::string debug_text(const Message& message) {
  Printer p;
  p.value(message);
  // A member of a local is not moved implicitly on return, so without std::move the whole text
  // would be copied.
  return std::move(p.out);
}

std::string debug_text(const Action& action) {
  Printer p;
  p.value(action);
  return std::move(p.out);
}

// Streaming goes through debug_text(), so a message sent to a log hides the same payloads.
std::ostream& operator<<(std::ostream& out, const Message& message) { return out << debug_text(message); }

std::string debug_text(const std::vector<std::tuple<std::string, bool, Levels>>& rows) {
  Printer p;
  // The vector gives the square brackets and each tuple the round ones; no rows at all give [].
  p.value(rows);
  return std::move(p.out);
}

// The name of the source kind the entry adds.
std::string_view name(AddKind kind) {
  using K = media::SourceKind;
  // There is no default case, so compilers that warn about unhandled enumerators can point out a
  // new AddKind. A value outside the enumeration falls through to "?".
  switch (kind) {
    case AddKind::Camera: return media::SourceKindDescriptor<K::Camera>::name;
    case AddKind::Microphone: return media::SourceKindDescriptor<K::Microphone>::name;
    case AddKind::Stream: return media::SourceKindDescriptor<K::Stream>::name;
    case AddKind::Color: return media::SourceKindDescriptor<K::Color>::name;
    case AddKind::Title: return media::SourceKindDescriptor<K::Title>::name;
    case AddKind::DataTitle: return media::SourceKindDescriptor<K::DataTitle>::name;
    case AddKind::TemplateLive: return media::SourceKindDescriptor<K::TemplateLive>::name;
    case AddKind::Browser: return media::SourceKindDescriptor<K::Browser>::name;
  }
  return "?";
}
// The returned view points to string literals, which live as long as the program, so callers may
// keep it. The same holds for the tables below.
std::string_view name(EditTab tab) {
  static constexpr std::array<std::string_view, 5> names{"General", "Picture", "Sound", "Layers", "Triggers"};
  return table_name(names, tab);
}
std::string_view name(TriggerWhen when) {
  static constexpr std::array<std::string_view, 3> names{"Live", "Off", "End"};
  return table_name(names, when);
}
std::string_view name(SettingsTab tab) {
  static constexpr std::array<std::string_view, 5> names{"Video", "Outputs", "Stingers", "Remote",
                                                         "Shortcuts"};
  return table_name(names, tab);
}
// The names must follow the enumerators in message.hpp; inserting one in the middle there means
// inserting its name at the same place here.
std::string_view name(Extra extra) {
  static constexpr std::array<std::string_view, 3> names{"LiveLan", "VirtualCamera", "Ndi"};
  return table_name(names, extra);
}
std::string_view name(OutWindow kind) {
  static constexpr std::array<std::string_view, 2> names{"Program", "MultiView"};
  return table_name(names, kind);
}
// Takes the enumeration, not the message payload of the same name. Message::SidePanel reaches it
// through enum_name() and prints as SidePanel(Mixer).
std::string_view name(SidePanel panel) {
  static constexpr std::array<std::string_view, 4> names{"Mixer", "Buses", "Scopes", "Alerts"};
  return table_name(names, panel);
}

}  // namespace zelvan::studio
