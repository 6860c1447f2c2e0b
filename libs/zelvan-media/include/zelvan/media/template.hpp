#pragma once
// Title templates: a named stack of layers on the 1920 × 1080 design canvas, their contents,
// the "zelvan-title-1" JSON file format, the compact layer text used for copy and paste and for
// the renderer's sprite keys, and the field lists that fill a template at play time.
//
// Records are plain values: copying one copies everything it holds, and == compares field by
// field (floats numerically, so 0 equals −0 and NaN equals nothing; image paths by component).
// Every operation here is pure apart from file access and may run on any thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "zelvan/base/result.hpp"

namespace zelvan::json {
class Reader;
class Writer;
}  // namespace zelvan::json

namespace zelvan::media {

// Straight-alpha colour bytes R, G, B, A; alpha 255 is opaque.
using Rgba = std::array<std::uint8_t, 4>;
inline constexpr Rgba opaque_black{0, 0, 0, 255};

// The tag every template the programs write carries; files with any other tag are refused.
inline constexpr std::string_view template_format_tag = "zelvan-title-1";

enum class AnimKind : std::uint8_t {
  None,
  Fade,
  SlideLeft,
  SlideRight,
  SlideTop,
  SlideBottom,
  WipeLeft,
  WipeRight,
  WipeTop,
  WipeBottom,
  Scale,
};

// Horizontal placement of text lines (Start follows the writing direction) and vertical
// placement in a style.
enum class Align : std::uint8_t { Start, Center, End };

enum class ClockMode : std::uint8_t { TimeOfDay, CountDown, CountUp, CountdownTo };

enum class TickerDirection : std::uint8_t { Left, Right };

// A box on the design canvas in design pixels: top-left corner and size.
struct Box2 {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  friend bool operator==(const Box2&, const Box2&) = default;
};

// How a layer enters or leaves: the motion, its length and the wait before it, in seconds.
struct Anim {
  AnimKind kind = AnimKind::None;
  float duration = 0.5f;
  float delay = 0;
  friend bool operator==(const Anim&, const Anim&) = default;
};

// The second colour of a rectangle's linear fill and the direction in degrees
// (0 left to right, 90 top to bottom).
struct Gradient {
  Rgba color{};
  float angle = 0;
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

// Typography beyond size, weight and colour, shared by text, ticker and clock layers.
// Lengths are design pixels; line_height is a multiple of the font size.
struct TextStyle {
  std::string font;  // empty: the text engine's default sans-serif family
  bool italic = false;
  bool uppercase = false;
  float letter_spacing = 0;
  float line_height = 1.25f;
  bool wrap = false;
  Align valign = Align::Center;
  float outline = 0;
  Rgba outline_color = opaque_black;
  std::array<float, 2> shadow_offset{3, 3};
  float shadow_blur = 0;
  Rgba shadow_color = opaque_black;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The ticker's default item separator: three spaces, a bullet, three spaces.
std::string ticker_separator();
// The clock's default display pattern, "MM:SS".
std::string clock_format();

// The five layer contents. A layer's `field` names the template field whose value, when the
// field values hold it, replaces the layer's own text, path or clock state; empty means none.
namespace kind {

struct Text {
  std::string field;
  std::string text;
  float size = 0;
  bool bold = false;
  Rgba color{};
  Align align = Align::Start;
  bool shadow = false;
  TextStyle style;
  friend bool operator==(const Text&, const Text&) = default;
};

struct Rect {
  Rgba color{};
  float radius = 0;
  std::optional<Gradient> gradient;
  float border = 0;
  Rgba border_color = opaque_black;
  bool ellipse = false;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Image {
  std::filesystem::path path;  // may hold bytes that are not UTF-8; such a path cannot be saved
  float opacity = 1;
  std::string field;
  friend bool operator==(const Image&, const Image&) = default;
};

struct Ticker {
  std::string field;
  std::string text;  // items separated by line breaks and vertical bars
  float size = 0;
  bool bold = false;
  Rgba color{};
  bool shadow = false;
  TextStyle style;
  float speed = 150;  // design pixels per second
  std::string separator = ticker_separator();
  TickerDirection direction = TickerDirection::Left;
  friend bool operator==(const Ticker&, const Ticker&) = default;
};

struct Clock {
  std::string field;  // holds the clock's running state as ClockState text
  float size = 0;
  bool bold = false;
  Rgba color{};
  Align align = Align::Start;
  bool shadow = false;
  TextStyle style;
  ClockMode mode = ClockMode::CountDown;
  std::string format = clock_format();
  float duration = 300;  // seconds, unless the running state carries its own
  std::string target;    // "HH:MM" or "HH:MM:SS" for CountdownTo
  friend bool operator==(const Clock&, const Clock&) = default;
};

}  // namespace kind

using LayerKind = std::variant<kind::Text, kind::Rect, kind::Image, kind::Ticker, kind::Clock>;

namespace kind {
// The JSON form of a content, {"Text": {…}}, for documents that embed one (json.hpp).
void json_read(json::Reader& r, LayerKind& out);
void json_write(json::Writer& w, const LayerKind& value);
}  // namespace kind

struct Layer {
  std::string name;  // shown in the layer list, not drawn
  Box2 bounds;
  LayerKind kind;
  bool visible = true;  // a hidden layer is not drawn but still defines its field
  Anim anim_in;
  Anim anim_out;
  friend bool operator==(const Layer&, const Layer&) = default;
};

// The kind of a template field, taken from the first layer that names it.
enum class FieldKind : std::uint8_t { Text, Ticker, Image, Clock };

// Field name → value text; a clock field's value is ClockState text.
using FieldValues = std::unordered_map<std::string, std::string>;

// The most layers a template may hold: a title that needs more is a mistake, and each layer
// costs the renderer a sprite and a composite every frame.
inline constexpr std::size_t max_template_layers = 1000;
// The longest text, name, font name or path a template may hold, in bytes: far more than a
// title shows, and bounded so that no text takes long to lay out, draw or send.
inline constexpr std::size_t max_template_text_bytes = 64u << 10;

struct Template;

// Refuses a template above max_template_layers ("the template has N layers; at most 1000 are
// allowed") or with a text longer than max_template_text_bytes ("the text of layer 2 is 70000
// bytes long; at most 65536 are allowed"). Template::from_json checks it; so must every reader
// of an embedded template.
Status check_template_limits(const Template& tmpl);
// The same text limit for one layer ("the text of the layer is 70000 bytes long; …").
Status check_layer_limits(const Layer& layer);

struct Template {
  std::string format{template_format_tag};
  std::string name;
  std::vector<Layer> layers;  // drawing order: the first is at the bottom

  // Reads one template; a text whose tag is not "zelvan-title-1" gives "not a Zelvan title", one
  // beyond the limits the error of check_template_limits.
  static Result<Template> from_json(std::string_view text);
  // Reads a file as UTF-8 text and calls from_json.
  static Result<Template> load(const std::filesystem::path& path);
  // Writes the template pretty-printed, replacing the file only once the whole text is on disk.
  // Refuses a template holding a number that is not finite, or one check_template_limits
  // refuses: neither could be read back.
  Status save(const std::filesystem::path& path) const;
  // The file text that save writes.
  Result<std::string> to_json() const;

  // (name, kind) of every field in order of first use; Rect layers and empty names define none.
  std::vector<std::pair<std::string, FieldKind>> field_kinds() const;
  // The names of field_kinds whose kind is not Clock, and of those whose kind is Clock.
  std::vector<std::string> fields() const;
  std::vector<std::string> clock_fields() const;
  // Each field's own text or image path from the first Text, Ticker or Image layer naming it.
  FieldValues default_values() const;

  // The first built-in preset.
  static Template default_template();

  // Seconds from take-in until every visible layer has entered (delays included; render.cpp).
  float in_duration() const;
  // Whether a title at this point of its life needs another frame: while it enters or leaves,
  // and, unless it is leaving, while a visible ticker or clock moves (render.cpp).
  bool needs_redraw(std::optional<float> in_elapsed, std::optional<float> out_elapsed) const;

  friend bool operator==(const Template&, const Template&) = default;
};

// The running state of one clock field, carried as compact JSON text in the field values.
struct ClockState {
  std::optional<std::int64_t> running_since;  // ms since the Unix epoch; absent while stopped
  std::int64_t elapsed = 0;                   // ms counted in earlier runs
  std::optional<std::int64_t> duration;       // ms; replaces the clock layer's own duration
  std::int32_t tz = 0;                        // minutes east of UTC

  // Reads the text whole; any failure gives the default state.
  static ClockState parse(std::string_view text);
  std::string to_value() const;

  friend bool operator==(const ClockState&, const ClockState&) = default;
};

// The JSON forms of a layer and a template, for documents that embed them (json.hpp), such as
// the on-air answer. Reading a template here does not check its format tag; from_json does.
void json_read(json::Reader& r, Layer& out);
void json_write(json::Writer& w, const Layer& value);
void json_read(json::Reader& r, Template& out);
void json_write(json::Writer& w, const Template& value);

// The compact text of one layer (clipboard copy and paste). Reading refuses a layer that
// check_layer_limits refuses.
Result<std::string> layer_to_text(const Layer& layer);
Result<Layer> layer_from_text(std::string_view text);

// The compact text of a layer's content; the same content always gives the same bytes.
Result<std::string> kind_to_text(const LayerKind& kind);

// An image path as display text: each byte that starts no valid UTF-8 sequence becomes U+FFFD.
std::string path_display_text(const std::filesystem::path& path);

}  // namespace zelvan::media
