#pragma once
// What a studio input is, with the parameters of its kind of source. A plain value: the
// add-input dialog makes one, the edit dialog changes it, InputRuntime turns it into pictures
// and sound, and project files store it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelvan/base/large_one_of.hpp"
#include "zelvan/media/title_card.hpp"

namespace zelvan::media {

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

  // The kinds' names, by number.
  static constexpr std::array<std::string_view, count> names{
      "Camera",      "Microphone", "File",         "Stream",   "Image",        "Color",
      "TestPattern", "Title",      "DataTitle",    "Template", "TemplateLive", "Screen",
      "SystemAudio", "Playlist",   "Presentation", "Browser"};

  // Looks up a text by its translation key in the current interface language.
  using Translate = std::function<std::string(std::string_view key)>;

  std::string_view name() const noexcept { return names[index()]; }

  // The display name a new input of this kind receives (made once, when it is added).
  std::string default_name(const Translate& t) const;
};

}  // namespace zelvan::media
