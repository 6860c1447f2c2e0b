#pragma once
// What a studio input is, with the parameters of its kind of source. A plain value: the
// add-input dialog makes one, the edit dialog changes it, InputRuntime turns it into pictures
// and sound, and project files store it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zelvan/base/large_one_of.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/title_card.hpp"

namespace zelvan::media {

class InputRuntime;

struct SourceKindKinds {
  // A video capture device, by its display name; `audio` names the capture device whose sound
  // goes with the picture.
  struct Camera {
    std::string device;
    std::optional<std::string> audio;
    friend bool operator==(const Camera&, const Camera&) = default;
  };
  struct Microphone {
    std::string device;
    friend bool operator==(const Microphone&, const Microphone&) = default;
  };
  struct File {
    std::filesystem::path path;
    bool looping = false;
    friend bool operator==(const File&, const File&) = default;
  };
  // A network stream (RTMP, SRT, RTSP, HLS, …).
  struct Stream {
    std::string url;
    friend bool operator==(const Stream&, const Stream&) = default;
  };
  struct Image {
    std::filesystem::path path;
    friend bool operator==(const Image&, const Image&) = default;
  };
  struct Color {
    // Red, green, blue, alpha.
    std::array<std::uint8_t, 4> rgba{};
    friend bool operator==(const Color&, const Color&) = default;
  };
  // Colour bars with a test tone.
  struct TestPattern {
    friend bool operator==(const TestPattern&, const TestPattern&) = default;
  };
  using Title = TitleSpec;
  // A title whose texts are polled from a JSON URL.
  struct DataTitle {
    std::string url;
    TitleLayout layout = TitleLayout::LowerThird;
    friend bool operator==(const DataTitle&, const DataTitle&) = default;
  };
  // A title template file with its field values.
  struct Template {
    std::filesystem::path path;
    std::map<std::string, std::string> values;
    friend bool operator==(const Template&, const Template&) = default;
  };
  // The title a title server has on air, polled from a URL.
  struct TemplateLive {
    std::string url;
    friend bool operator==(const TemplateLive&, const TemplateLive&) = default;
  };
  struct Screen {
    friend bool operator==(const Screen&, const Screen&) = default;
  };
  // The sound the computer plays.
  struct SystemAudio {
    friend bool operator==(const SystemAudio&, const SystemAudio&) = default;
  };
  // Media files and pictures played in turn, each picture for `image_secs` seconds.
  struct Playlist {
    std::vector<std::filesystem::path> items;
    std::uint32_t image_secs = 0;
    bool looping = false;
    friend bool operator==(const Playlist&, const Playlist&) = default;
  };
  // A slide presentation or PDF shown slide by slide.
  struct Presentation {
    std::filesystem::path path;
    friend bool operator==(const Presentation&, const Presentation&) = default;
  };
  // A web page rendered by a headless browser.
  struct Browser {
    std::string url;
    bool transparent = false;
    friend bool operator==(const Browser&, const Browser&) = default;
  };

};
// The alternatives in their fixed order: the index is the kind's number.
struct SourceKind
    : SourceKindKinds,
      LargeOneOf<SourceKindKinds::Camera, SourceKindKinds::Microphone, SourceKindKinds::File,
                 SourceKindKinds::Stream, SourceKindKinds::Image, SourceKindKinds::Color,
                 SourceKindKinds::TestPattern, SourceKindKinds::Title, SourceKindKinds::DataTitle,
                 SourceKindKinds::Template, SourceKindKinds::TemplateLive, SourceKindKinds::Screen,
                 SourceKindKinds::SystemAudio, SourceKindKinds::Playlist, SourceKindKinds::Presentation,
                 SourceKindKinds::Browser> {
  // Copying, moving, destroying and comparing are compiled once, in source_kind.cpp: an input's
  // kind is copied in most files of both programs.
  template <typename T>
  requires has<std::remove_cvref_t<T>> SourceKind(T&& alternative)
      : LargeOneOf(std::forward<T>(alternative)) {}
  SourceKind();
  SourceKind(const SourceKind&);
  SourceKind(SourceKind&&) noexcept;
  SourceKind& operator=(const SourceKind&);
  SourceKind& operator=(SourceKind&&) noexcept;
  ~SourceKind();
  friend bool operator==(const SourceKind& a, const SourceKind& b);

  // Looks up a text by its translation key in the current interface language.
  using Translate = std::function<std::string(std::string_view key)>;

  // The kind's name, as project files store it.
  std::string_view name() const noexcept;

  // The display name a new input of this kind receives (made once, when it is added).
  std::string default_name(const Translate& t) const;
};

// The descriptor of each kind, declared once beside its settings (the structs above): its name,
// what it is like, and the build of its source (defined with the source's own code in the media
// library: input/kinds/, the title, template, playlist and presentation sources).
// Every choice by kind visits the kind and asks its descriptor; the primary template is left
// undefined, so a kind without a descriptor, or a descriptor without one of these, does not
// compile.
//
//   name             as project files and debug texts write it
//   sound_only       has no picture: no preview, no picture settings, no overlay position
//   has_transport    a clip with a position: play, pause, restart and seek; paused when it
//                    leaves the program
//   reconnects       restarts its pipeline after an end of stream or an error
//   builds_in_place  its build only draws in memory or starts threads of its own, so it runs on
//                    the caller's thread; every other build reads files, opens devices or waits
//                    on servers, on the input's builder thread
//   build            makes the source of a new input (what InputRuntime::start runs)
template <class Kind>
struct SourceKindDescriptor;

template <>
struct SourceKindDescriptor<SourceKind::Camera> {
  static constexpr std::string_view name = "Camera";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Camera& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Microphone> {
  static constexpr std::string_view name = "Microphone";
  static constexpr bool sound_only = true;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Microphone& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::File> {
  static constexpr std::string_view name = "File";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = true;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::File& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Stream> {
  static constexpr std::string_view name = "Stream";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = true;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Stream& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Image> {
  static constexpr std::string_view name = "Image";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Image& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Color> {
  static constexpr std::string_view name = "Color";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = true;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Color& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::TestPattern> {
  static constexpr std::string_view name = "TestPattern";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = true;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::TestPattern& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Title> {
  static constexpr std::string_view name = "Title";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Title& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::DataTitle> {
  static constexpr std::string_view name = "DataTitle";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = true;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::DataTitle& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Template> {
  static constexpr std::string_view name = "Template";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Template& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::TemplateLive> {
  static constexpr std::string_view name = "TemplateLive";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = true;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::TemplateLive& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Screen> {
  static constexpr std::string_view name = "Screen";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Screen& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::SystemAudio> {
  static constexpr std::string_view name = "SystemAudio";
  static constexpr bool sound_only = true;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::SystemAudio& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Playlist> {
  static constexpr std::string_view name = "Playlist";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Playlist& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Presentation> {
  static constexpr std::string_view name = "Presentation";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Presentation& kind);
};
template <>
struct SourceKindDescriptor<SourceKind::Browser> {
  static constexpr std::string_view name = "Browser";
  static constexpr bool sound_only = false;
  static constexpr bool has_transport = false;
  static constexpr bool reconnects = false;
  static constexpr bool builds_in_place = false;
  static Status build(const std::shared_ptr<InputRuntime>& input, const SourceKind::Browser& kind);
};

// Calls `f(descriptor, alternative)` with the descriptor of the kind held.
template <class F>
decltype(auto) with_descriptor(const SourceKind& kind, F&& f) {
  return kind.visit([&](const auto& alternative) -> decltype(auto) {
    return f(SourceKindDescriptor<std::remove_cvref_t<decltype(alternative)>>{}, alternative);
  });
}

}  // namespace zelvan::media
