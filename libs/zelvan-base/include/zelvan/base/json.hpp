#pragma once
// Strict JSON for the record formats: template files, layer texts, settings, projects, actions,
// strokes. (Ordinary documents such as translation tables use nlohmann-json instead.)
//
// A record is described once; its reader and writer both come from that description, so they
// cannot drift apart. Describe a type with a function `json_description(json::Of<T>)` placed
// next to the type (found by argument-dependent lookup) and visible where it is read or written;
// for an alias of std::variant, place it in the namespace of one of the alternatives:
//
//   namespace zelvan {
//   enum class AnimKind { None, Fade };
//   struct Anim { AnimKind kind = AnimKind::None; float duration = 0.5f; float delay = 0; };
//   struct Box2 { float x, y, w, h; };
//   namespace thing {
//   struct Text { std::string text; float size; };
//   struct Preview { std::uint32_t input; };
//   struct Cut {};
//   }
//   using Thing = std::variant<thing::Cut, thing::Preview, thing::Text>;
//
//   inline auto json_description(json::Of<AnimKind>) {
//     return json::enumeration<AnimKind>({{"None", AnimKind::None}, {"Fade", AnimKind::Fade}});
//   }
//   inline auto json_description(json::Of<Anim>) {
//     return json::record<Anim>("Anim",
//         json::field("kind", &Anim::kind, AnimKind::None),      // with a default: optional key
//         json::field("duration", &Anim::duration, 0.5f),
//         json::field("delay", &Anim::delay, 0.0f));
//   }
//   inline auto json_description(json::Of<Box2>) {
//     return json::record<Box2>("Box2", json::field("x", &Box2::x), json::field("y", &Box2::y),
//                               json::field("w", &Box2::w), json::field("h", &Box2::h));  // required
//   }
//   namespace thing {  // Thing's own namespace is not searched: it is an alias
//   inline auto json_description(json::Of<Thing>) {
//     return json::variants<Thing>("Thing",
//         json::unit_variant<Cut>("Cut"),                         // "Cut" or {"Cut": null}
//         json::newtype_variant<Preview>("Preview", &Preview::input),   // {"Preview": 3}
//         json::struct_variant<Text>("Text",                      // {"Text": {"text": …, "size": …}}
//             json::field("text", &Text::text), json::field("size", &Text::size)));
//   }
//   }  // namespace thing
//   }  // namespace zelvan
//
//   Result<Anim> a = json::read<Anim>(text);            // "missing field `x` at line 3 column 1"
//   Result<Stroke> s = json::read_located<Stroke>(body); // "points[2][0]: invalid type: … at line …"
//   json::Parsed<Stroke> p = json::parse<Stroke>(body);  // the error's kind, location and position
//   Result<std::string> file = json::write_pretty(anim);  // two-space form, no final line break
//   Result<std::string> line = json::write_compact(anim); // no white space at all
//
// Fields: `field(name, member)` is required; `field(name, member, value)` takes `value` when the
// key is missing; `field(name, member, function)` calls `function()` for it each time. A
// std::optional member without a stated default reads as absent when its key is missing. A
// default applies only to a missing key: null or a wrong type is an error.
// `written_field(name, member)` is written like any other but read as an unknown key: skipped
// whatever its value, and the member left empty; in the array form it takes no place. It is for
// a value a document carries for other readers only.
//
// Values understood without a description: bool, the integer types (range-checked, named u8 …
// i64 in errors), float (read as the nearest 32-bit value, written as the shortest text that
// reads back to the same value), double, std::string, std::filesystem::path, std::optional (null
// when absent), std::vector ("a sequence"), std::array ("an array of length N"), std::pair and
// std::tuple ("a tuple of size N"), and std::map / std::unordered_map with text keys ("a map";
// written in the map's iteration order). Records, enumerations and variants nest freely.
//
// A type with an odd form gets two hand-written functions found the same way:
//   void json_read(json::Reader& r, T& out);        // use r's read_*/begin_*/fail_* members
//   void json_write(json::Writer& w, const T& value);
// These also let a description live in a .cpp file: declare the pair in the header and define
// them there with a description built once, `static const auto d = json::record<T>(…);`, as
// `d.read(r, out)` and `d.write(w, value)`.
//
// Reading rules: white space is space, tab, line feed and carriage return only (a byte-order
// mark is refused); the whole text is one value; keys in any order, unknown keys skipped with
// their whole value, a repeated key refused; records may also be arrays of their values in
// declared order; enumeration values are "Name" or {"Name": null}; variants with data are
// {"Name": data}; nesting deeper than 127 arrays and objects is refused. Every error ends with
// " at line L column C": L counts lines from 1, C the bytes of that line up to and including the
// last byte read when the error arose (the offending byte for malformed text).
//
// Writing: keys in declared order, every key every time (absent optionals as null). Floats that
// are not finite cannot be read back, so writing one fails, naming the field, and nothing is
// written; so does text that is not valid UTF-8, and a path that is not valid UTF-8 fails with
// "path contains invalid UTF-8 characters".
//
// Floats are written as the shortest decimal that reads back to the same value, always with a
// fraction or an exponent: 48.0, 0.5, 1e20, 1.5e-7. Plain decimal is used while the number has
// at most 13 digits before the point (16 for double) and fewer than 6 zeros after it (5 for
// double); beyond that an exponent.
//
// Everything here is reentrant; readers and writers are single-use objects of one call.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "zelvan/base/result.hpp"

namespace zelvan::json {

// The tag through which `json_description` is found for a type.
template <class T>
struct Of {};

// ---------------------------------------------------------------------------------------------
// Errors

enum class ErrorKind : std::uint8_t {
  Syntax,  // the text is not well-formed JSON, or something follows the value
  Eof,     // the text ends inside a value
  Data,    // well-formed JSON that does not fit the record (type, range, keys, length, names)
};

struct ReadError {
  ErrorKind kind = ErrorKind::Data;
  std::string location;  // field names and list positions, e.g. "points[2][0]"; empty at the top
  std::string message;   // e.g. "missing field `width`", without the position
  std::size_t line = 0;
  std::size_t column = 0;

  // "message at line L column C".
  std::string text() const;
  // "location: message at line L column C", or text() when there is no location.
  std::string located_text() const;
};

namespace detail {
// One open array or object while reading or writing, and the place inside it being worked on.
struct Level {
  enum class Segment : std::uint8_t { None, Key, Index };
  Segment segment = Segment::None;
  bool first = true;      // nothing read or written in it yet
  std::size_t count = 0;  // elements begun so far (arrays)
  std::string key;        // the key whose value is being worked on
};
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Reader: the reading primitives. Records, enumerations and variants read themselves through
// these; hand-written `json_read` functions use them too. Every fail_* member and every failed
// read abandons the whole document (it does not return); do not catch what it throws.

class Reader {
 public:
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  enum class Next : std::uint8_t { Null, Bool, Number, String, Array, Object, Invalid };
  // The kind of the next value, after white space; Invalid at the end or before a byte that
  // starts no value.
  Next peek();

  bool read_bool();
  // An integer within [0, max] or [min, max]; `type` names the type in errors ("u8", "i32").
  std::uint64_t read_unsigned(std::uint64_t max, std::string_view type);
  std::int64_t read_signed(std::int64_t min, std::int64_t max, std::string_view type);
  // Any number, narrowed to the nearest float; a magnitude beyond float's range is refused,
  // naming the field, and one below it reads as zero.
  float read_f32();
  // The same, clamped to [min, max]: a magnitude beyond float's range reads as min or max.
  float read_f32_clamped(float min, float max);
  double read_f64();
  // A string into `out`; `expected` names what was wanted when the value is not a string.
  void read_string(std::string& out, std::string_view expected = "a string");
  // Consumes a null and gives true; leaves any other value and gives false.
  bool read_null();
  // null, else "invalid type: …, expected unit".
  void read_unit();
  // Any well-formed value, thrown away.
  void skip_value();

  // Objects: begin_object, then while next_key(): look at key(), call enter_value() and read
  // the value; then end_object(). `expected` names the wanted type when the value is no object.
  void begin_object(std::string_view expected);
  bool next_key();
  std::string_view key() const { return key_; }
  void enter_value();
  void end_object();

  // Arrays: begin_array, then while next_element(): read the element; then end_array(), which
  // fails with "trailing characters" when elements remain (stop early for fixed-size values).
  void begin_array(std::string_view expected);
  bool next_element();
  void end_array();

  // A record may be an object or the array of its values.
  enum class Shape : std::uint8_t { Object, Array };
  Shape begin_record(std::string_view expected);

  // Enumerations and variants: "Name" or {"Name": value}. begin_variant reads the name into
  // key(); for the wrapped form call enter_value() before reading the value, and in both forms
  // end_variant() afterwards.
  enum class VariantForm : std::uint8_t { Name, Wrapped };
  VariantForm begin_variant();
  void end_variant(VariantForm form);

  [[noreturn]] void fail_missing_field(std::string_view name);
  [[noreturn]] void fail_duplicate_field(std::string_view name);
  [[noreturn]] void fail_invalid_length(std::size_t length, std::string_view expected);
  [[noreturn]] void fail_unknown_variant(std::string_view given,
                                         std::span<const std::string_view> names);
  // "invalid type: <what the next value is>, expected <expected>"; reads that value.
  [[noreturn]] void fail_invalid_type(std::string_view expected);
  // "invalid type: <unexpected>, expected <expected>" for what was just read.
  [[noreturn]] void fail_unexpected(std::string_view unexpected, std::string_view expected);
  // Any other complaint about what was just read.
  [[noreturn]] void fail(std::string message);

 private:
  struct NumberToken;
  // read_f32, clamped to `range` when there is one.
  float read_float(std::optional<std::pair<float, float>> range);
  struct Position {
    std::size_t line;
    std::size_t column;
  };

  explicit Reader(std::string_view text) : text_(text) {}
  friend std::optional<ReadError> run_reader(std::string_view, void (*)(Reader&, void*), void*);

  bool at_end() const { return pos_ >= text_.size(); }
  char current() const { return text_[pos_]; }
  void skip_white_space();
  // Skips white space and fails with "EOF while parsing a value" when nothing follows.
  char next_value_byte();
  void push_level();
  void expect_literal(std::string_view rest);
  void parse_string(std::string& out);
  void parse_escape(std::string& out);
  void parse_utf8_sequence(std::string& out);
  NumberToken parse_number();
  std::string describe_next_value();
  void finish();

  Position position_of(std::size_t index) const;
  Position here() const { return position_of(pos_); }
  Position ahead() const;
  [[noreturn]] void fail_at(ErrorKind kind, Position where, std::string message);
  [[noreturn]] void fail_syntax(std::string message) {
    fail_at(ErrorKind::Syntax, ahead(), std::move(message));
  }
  [[noreturn]] void fail_eof(std::string message) {
    fail_at(ErrorKind::Eof, ahead(), std::move(message));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<detail::Level> levels_;
  std::string key_;
  std::string scratch_;
};

// Runs `body` on a reader over `text` and checks that only white space follows the value.
std::optional<ReadError> run_reader(std::string_view text, void (*body)(Reader&, void*),
                                    void* context);

// ---------------------------------------------------------------------------------------------
// Writer: the writing primitives, in the pretty or the compact form.

enum class Style : std::uint8_t {
  Pretty,   // two spaces per level, one member or element per line, ": " after keys
  Compact,  // no white space at all
};

class Writer {
 public:
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void begin_object();
  void key(std::string_view name);
  void end_object();
  // Call next_element() before each element.
  void begin_array();
  void next_element();
  void end_array();

  void write_null();
  void write_bool(bool value);
  void write_unsigned(std::uint64_t value);
  void write_signed(std::int64_t value);
  void write_f32(float value);
  void write_f64(double value);
  void write_string(std::string_view text);
  void write_path(const std::filesystem::path& path);

  // Abandons the whole document with this message.
  [[noreturn]] void fail(std::string message) const;
  // Where the writer is, e.g. "layers[0].bounds"; empty at the top.
  std::string location() const;

 private:
  explicit Writer(Style style) : style_(style) {}
  friend Result<std::string> run_writer(Style, void (*)(Writer&, const void*), const void*);

  void begin_member();
  void close(char closer);
  void write_quoted(std::string_view text);
  void write_indent();

  Style style_;
  std::string out_;
  std::vector<detail::Level> levels_;
};

Result<std::string> run_writer(Style style, void (*body)(Writer&, const void*),
                               const void* context);

// The shortest decimal text that reads back as the same value, with a fraction or exponent.
// The value must be finite.
std::string number_text(float value);
std::string number_text(double value);

// ---------------------------------------------------------------------------------------------
// Reading and writing values

template <class T>
void read_value(Reader& r, T& out);
template <class T>
void write_value(Writer& w, const T& value);

// The description of T, built once.
template <class T>
const auto& description() {
  static const auto built = json_description(Of<T>{});
  return built;
}

namespace detail {

template <class T>
inline constexpr bool always_false = false;

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};

template <class T>
struct is_array : std::false_type {};
template <class T, std::size_t N>
struct is_array<std::array<T, N>> : std::true_type {};

template <class T>
struct is_tuple : std::false_type {};
template <class A, class B>
struct is_tuple<std::pair<A, B>> : std::true_type {};
template <class... Ts>
struct is_tuple<std::tuple<Ts...>> : std::true_type {};

template <class T>
struct is_text_map : std::false_type {};
template <class V, class C, class A>
struct is_text_map<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct is_text_map<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

template <class T>
concept ReadHooked = requires(Reader& r, T& v) { json_read(r, v); };
template <class T>
concept WriteHooked = requires(Writer& w, const T& v) { json_write(w, v); };
template <class T>
concept Described = requires { json_description(Of<T>{}); };

template <std::integral I>
constexpr std::string_view integer_name() {
  constexpr bool s = std::is_signed_v<I>;
  switch (sizeof(I)) {
    case 1: return s ? "i8" : "u8";
    case 2: return s ? "i16" : "u16";
    case 4: return s ? "i32" : "u32";
    default: return s ? "i64" : "u64";
  }
}

template <class Tuple, class F>
void for_each_indexed(Tuple& tuple, F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (f(std::get<I>(tuple), I), ...);
  }(std::make_index_sequence<std::tuple_size_v<std::remove_const_t<Tuple>>>{});
}

// Reads the N elements of a fixed-size array value (std::array, pair, tuple).
template <class F>
void read_fixed(Reader& r, std::size_t n, std::string_view expected, F&& read_element) {
  r.begin_array(expected);
  for (std::size_t i = 0; i < n; ++i) {
    if (!r.next_element()) {
      r.end_array();
      r.fail_invalid_length(i, expected);
    }
    read_element(i);
  }
  r.end_array();
}

inline std::string fixed_expectation(std::string_view what, std::size_t n) {
  return std::string(what) + std::to_string(n);
}

// How a field gets its value when its key is missing.
struct Required {};
struct Absent {};  // std::optional without a stated default
template <class M>
struct DefaultValue {
  M value;
};
template <class F>
struct DefaultFrom {
  F make;
};
struct Unread {};  // written only

}  // namespace detail

template <class T, class M, class Policy>
struct Field {
  std::string_view name;
  M T::*member;
  Policy policy;

  static constexpr bool required = std::is_same_v<Policy, detail::Required>;
  static constexpr bool read = !std::is_same_v<Policy, detail::Unread>;
  void set_default(T& out) const {
    if constexpr (std::is_same_v<Policy, detail::Absent>) {
      (out.*member).reset();
    } else if constexpr (!read) {
      out.*member = M{};
    } else if constexpr (requires { policy.value; }) {
      out.*member = policy.value;
    } else if constexpr (requires { policy.make; }) {
      out.*member = policy.make();
    }
  }
};

// A required field, or for a std::optional member one that reads as absent when missing.
template <class T, class M>
auto field(std::string_view name, M T::*member) {
  if constexpr (detail::is_optional<M>::value) {
    return Field<T, M, detail::Absent>{name, member, {}};
  } else {
    return Field<T, M, detail::Required>{name, member, {}};
  }
}

// A field with a default: a value, or a function giving it (called for each read).
template <class T, class M, class D>
auto field(std::string_view name, M T::*member, D&& fallback) {
  if constexpr (std::is_invocable_r_v<M, D>) {
    return Field<T, M, detail::DefaultFrom<std::decay_t<D>>>{name, member,
                                                              {std::forward<D>(fallback)}};
  } else {
    return Field<T, M, detail::DefaultValue<M>>{name, member, {M(std::forward<D>(fallback))}};
  }
}

// A field that is written but not read (see the top of this file).
template <class T, class M>
auto written_field(std::string_view name, M T::*member) {
  return Field<T, M, detail::Unread>{name, member, {}};
}

// The fields of a record (or of a variant's record) and the names it has in errors.
template <class T, class... Fs>
class RecordShape {
 public:
  explicit RecordShape(Fs... fields) : fields_(std::move(fields)...) {}

  // `what` is "struct Box2" or "struct variant LayerKind::Text".
  void name(std::string what) {
    length_expected_ = what + " with " + std::to_string((std::size_t{Fs::read} + ... + 0)) + " elements";
    expected_ = std::move(what);
  }

  void read(Reader& r, T& out) const {
    if (r.begin_record(expected_) == Reader::Shape::Object) {
      read_object(r, out);
    } else {
      read_positional(r, out);
    }
  }

  void write(Writer& w, const T& value) const {
    w.begin_object();
    detail::for_each_indexed(fields_, [&](const auto& f, std::size_t) {
      w.key(f.name);
      write_value(w, value.*f.member);
    });
    w.end_object();
  }

 private:
  void read_object(Reader& r, T& out) const {
    std::array<bool, sizeof...(Fs)> seen{};
    while (r.next_key()) {
      bool known = false;
      detail::for_each_indexed(fields_, [&](const auto& f, std::size_t i) {
        if (!f.read || known || f.name != r.key()) return;
        known = true;
        if (seen[i]) r.fail_duplicate_field(f.name);
        seen[i] = true;
        r.enter_value();
        read_value(r, out.*f.member);
      });
      if (!known) {
        r.enter_value();
        r.skip_value();
      }
    }
    r.end_object();
    detail::for_each_indexed(fields_, [&](const auto& f, std::size_t i) {
      if (seen[i]) return;
      if constexpr (std::remove_cvref_t<decltype(f)>::required) {
        r.fail_missing_field(f.name);
      } else {
        f.set_default(out);
      }
    });
  }

  void read_positional(Reader& r, T& out) const {
    bool ended = false;
    std::size_t position = 0;  // of the fields that are read
    detail::for_each_indexed(fields_, [&](const auto& f, std::size_t) {
      if constexpr (!std::remove_cvref_t<decltype(f)>::read) {
        f.set_default(out);
        return;
      }
      const std::size_t i = position++;
      if (!ended && r.next_element()) {
        read_value(r, out.*f.member);
        return;
      }
      ended = true;
      if constexpr (std::remove_cvref_t<decltype(f)>::required) {
        r.end_array();
        r.fail_invalid_length(i, length_expected_);
      } else {
        f.set_default(out);
      }
    });
    r.end_array();
  }

  std::tuple<Fs...> fields_;
  std::string expected_;
  std::string length_expected_;
};

// A record: `name` is the type's name in errors ("struct Box2", "… with 4 elements").
template <class T, class... Fs>
class RecordDescription {
 public:
  RecordDescription(std::string_view name, Fs... fields) : shape_(std::move(fields)...) {
    shape_.name("struct " + std::string(name));
  }
  void read(Reader& r, T& out) const { shape_.read(r, out); }
  void write(Writer& w, const T& value) const { shape_.write(w, value); }

 private:
  RecordShape<T, Fs...> shape_;
};

template <class T, class... Fs>
RecordDescription<T, Fs...> record(std::string_view name, Fs... fields) {
  return RecordDescription<T, Fs...>(name, std::move(fields)...);
}

// An enumeration without data: each value is its name, "Name" (also read from {"Name": null}).
template <class E>
class EnumDescription {
 public:
  EnumDescription(std::initializer_list<std::pair<std::string_view, E>> values) {
    for (const auto& [name, value] : values) {
      names_.push_back(name);
      values_.push_back(value);
    }
  }

  void read(Reader& r, E& out) const {
    const auto form = r.begin_variant();
    const std::size_t i = index_of(r);
    out = values_[i];
    if (form == Reader::VariantForm::Wrapped) {
      r.enter_value();
      r.read_unit();
    }
    r.end_variant(form);
  }

  void write(Writer& w, E value) const {
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (values_[i] == value) return w.write_string(names_[i]);
    }
    w.fail("unknown enumeration value at `" + w.location() + "`");
  }

  std::span<const std::string_view> names() const { return names_; }

 private:
  std::size_t index_of(Reader& r) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == r.key()) return i;
    }
    r.fail_unknown_variant(r.key(), names_);
  }

  std::vector<std::string_view> names_;
  std::vector<E> values_;
};

template <class E>
EnumDescription<E> enumeration(std::initializer_list<std::pair<std::string_view, E>> values) {
  return EnumDescription<E>(values);
}

// The alternatives of a std::variant. Each alternative type appears once in the variant.

// An alternative without data: "Name", also read from {"Name": null}.
template <class Alt>
struct UnitVariant {
  using type = Alt;
  std::string_view name;

  void bind(std::string_view) {}
  template <class V>
  void read(Reader& r, Reader::VariantForm form, V& out) const {
    out.template emplace<Alt>();
    if (form == Reader::VariantForm::Wrapped) {
      r.enter_value();
      r.read_unit();
    }
  }
  void write(Writer& w, const Alt&) const { w.write_string(name); }
};

// An alternative holding one value: {"Name": value}. The value is a member of the alternative,
// or (without a member) the alternative itself.
template <class Alt, class M>
struct NewtypeVariant {
  using type = Alt;
  std::string_view name;
  M Alt::*member = nullptr;

  void bind(std::string_view) {}
  template <class V>
  void read(Reader& r, Reader::VariantForm form, V& out) const {
    if (form == Reader::VariantForm::Name) r.fail_unexpected("unit variant", "newtype variant");
    Alt& alt = out.template emplace<Alt>();
    r.enter_value();
    read_value(r, payload(alt));
  }
  void write(Writer& w, const Alt& alt) const {
    w.begin_object();
    w.key(name);
    write_value(w, payload(alt));
    w.end_object();
  }

 private:
  template <class A>
  auto& payload(A& alt) const {
    if constexpr (std::is_same_v<M, Alt>) {
      return alt;
    } else {
      return alt.*member;
    }
  }
};

// An alternative that is a record: {"Name": {…}} (or the array of its values).
template <class Alt, class... Fs>
struct StructVariant {
  using type = Alt;
  std::string_view name;
  RecordShape<Alt, Fs...> shape;

  void bind(std::string_view variant_type) {
    shape.name("struct variant " + std::string(variant_type) + "::" + std::string(name));
  }
  template <class V>
  void read(Reader& r, Reader::VariantForm form, V& out) const {
    if (form == Reader::VariantForm::Name) r.fail_unexpected("unit variant", "struct variant");
    Alt& alt = out.template emplace<Alt>();
    r.enter_value();
    shape.read(r, alt);
  }
  void write(Writer& w, const Alt& alt) const {
    w.begin_object();
    w.key(name);
    shape.write(w, alt);
    w.end_object();
  }
};

template <class Alt>
UnitVariant<Alt> unit_variant(std::string_view name) {
  return {name};
}
template <class Alt>
NewtypeVariant<Alt, Alt> newtype_variant(std::string_view name) {
  return {name, nullptr};
}
template <class Alt, class M>
NewtypeVariant<Alt, M> newtype_variant(std::string_view name, M Alt::*member) {
  return {name, member};
}
template <class Alt, class... Fs>
StructVariant<Alt, Fs...> struct_variant(std::string_view name, Fs... fields) {
  return {name, RecordShape<Alt, Fs...>(std::move(fields)...)};
}

template <class V, class... Alts>
class VariantDescription {
  static_assert(sizeof...(Alts) == std::variant_size_v<V>,
                "describe every alternative of the variant");

 public:
  // `name` is the variant type's name in errors ("struct variant LayerKind::Text").
  VariantDescription(std::string_view name, Alts... alts) : alts_(std::move(alts)...) {
    detail::for_each_indexed(alts_, [&](auto& alt, std::size_t) {
      alt.bind(name);
      names_.push_back(alt.name);
    });
  }

  void read(Reader& r, V& out) const {
    const auto form = r.begin_variant();
    bool found = false;
    detail::for_each_indexed(alts_, [&](const auto& alt, std::size_t) {
      if (found || alt.name != r.key()) return;
      found = true;
      alt.read(r, form, out);
    });
    if (!found) r.fail_unknown_variant(r.key(), names_);
    r.end_variant(form);
  }

  void write(Writer& w, const V& value) const {
    detail::for_each_indexed(alts_, [&](const auto& alt, std::size_t) {
      using Alt = typename std::remove_cvref_t<decltype(alt)>::type;
      if (const Alt* held = std::get_if<Alt>(&value)) alt.write(w, *held);
    });
  }

  std::span<const std::string_view> names() const { return names_; }

 private:
  std::tuple<Alts...> alts_;
  std::vector<std::string_view> names_;
};

template <class V, class... Alts>
VariantDescription<V, Alts...> variants(std::string_view name, Alts... alts) {
  return VariantDescription<V, Alts...>(name, std::move(alts)...);
}

template <class T>
void read_value(Reader& r, T& out) {
  if constexpr (detail::ReadHooked<T>) {
    json_read(r, out);
  } else if constexpr (detail::Described<T>) {
    description<T>().read(r, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    out = r.read_bool();
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    out = static_cast<T>(r.read_signed(std::numeric_limits<T>::min(),
                                       std::numeric_limits<T>::max(), detail::integer_name<T>()));
  } else if constexpr (std::is_integral_v<T>) {
    out = static_cast<T>(r.read_unsigned(std::numeric_limits<T>::max(), detail::integer_name<T>()));
  } else if constexpr (std::is_same_v<T, float>) {
    out = r.read_f32();
  } else if constexpr (std::is_same_v<T, double>) {
    out = r.read_f64();
  } else if constexpr (std::is_same_v<T, std::string>) {
    r.read_string(out);
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    std::string text;
    r.read_string(text, "path string");
    out = std::filesystem::path(std::move(text));
  } else if constexpr (detail::is_optional<T>::value) {
    if (r.read_null()) {
      out.reset();
    } else {
      read_value(r, out.emplace());
    }
  } else if constexpr (detail::is_vector<T>::value) {
    r.begin_array("a sequence");
    out.clear();
    while (r.next_element()) {
      typename T::value_type element{};
      read_value(r, element);
      out.push_back(std::move(element));
    }
    r.end_array();
  } else if constexpr (detail::is_array<T>::value) {
    constexpr std::size_t n = std::tuple_size_v<T>;
    static const std::string expected = detail::fixed_expectation("an array of length ", n);
    detail::read_fixed(r, n, expected, [&](std::size_t i) { read_value(r, out[i]); });
  } else if constexpr (detail::is_tuple<T>::value) {
    constexpr std::size_t n = std::tuple_size_v<T>;
    static const std::string expected = detail::fixed_expectation("a tuple of size ", n);
    detail::read_fixed(r, n, expected, [&](std::size_t i) {
      detail::for_each_indexed(out, [&](auto& element, std::size_t j) {
        if (j == i) read_value(r, element);
      });
    });
  } else if constexpr (detail::is_text_map<T>::value) {
    r.begin_object("a map");
    out.clear();
    while (r.next_key()) {
      std::string key(r.key());
      r.enter_value();
      typename T::mapped_type value{};
      read_value(r, value);
      out.insert_or_assign(std::move(key), std::move(value));
    }
    r.end_object();
  } else {
    static_assert(detail::always_false<T>,
                  "no JSON form for this type: give it a json_description (for an alias of "
                  "std::variant, in the namespace of one of its alternatives) or a json_read");
  }
}

template <class T>
void write_value(Writer& w, const T& value) {
  if constexpr (detail::WriteHooked<T>) {
    json_write(w, value);
  } else if constexpr (detail::Described<T>) {
    description<T>().write(w, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    w.write_bool(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    w.write_signed(value);
  } else if constexpr (std::is_integral_v<T>) {
    w.write_unsigned(value);
  } else if constexpr (std::is_same_v<T, float>) {
    w.write_f32(value);
  } else if constexpr (std::is_same_v<T, double>) {
    w.write_f64(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.write_string(value);
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    w.write_path(value);
  } else if constexpr (detail::is_optional<T>::value) {
    if (value) {
      write_value(w, *value);
    } else {
      w.write_null();
    }
  } else if constexpr (detail::is_vector<T>::value || detail::is_array<T>::value) {
    w.begin_array();
    for (const auto& element : value) {
      w.next_element();
      write_value(w, element);
    }
    w.end_array();
  } else if constexpr (detail::is_tuple<T>::value) {
    w.begin_array();
    detail::for_each_indexed(value, [&](const auto& element, std::size_t) {
      w.next_element();
      write_value(w, element);
    });
    w.end_array();
  } else if constexpr (detail::is_text_map<T>::value) {
    w.begin_object();
    for (const auto& [key, element] : value) {
      w.key(key);
      write_value(w, element);
    }
    w.end_object();
  } else {
    static_assert(detail::always_false<T>,
                  "no JSON form for this type: give it a json_description (for an alias of "
                  "std::variant, in the namespace of one of its alternatives) or a json_write");
  }
}

// ---------------------------------------------------------------------------------------------
// Whole documents

// A read value, or the error with its kind, location and position.
template <class T>
class Parsed {
 public:
  Parsed(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Parsed(ReadError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const noexcept { return v_.index() == 0; }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const ReadError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, ReadError> v_;
};

// Reads `text` (UTF-8 bytes) as one T; only white space may follow it.
template <class T>
Parsed<T> parse(std::string_view text) {
  T value{};
  auto body = [](Reader& r, void* out) { read_value(r, *static_cast<T*>(out)); };
  if (auto error = run_reader(text, body, &value)) return Parsed<T>(std::move(*error));
  return Parsed<T>(std::move(value));
}

// The error text is "message at line L column C".
template <class T>
Result<T> read(std::string_view text) {
  auto parsed = parse<T>(text);
  if (!parsed.ok()) return Error(parsed.error().text());
  return std::move(parsed).value();
}

// The error text names where the failure lies: "points[2][0]: message at line L column C".
template <class T>
Result<T> read_located(std::string_view text) {
  auto parsed = parse<T>(text);
  if (!parsed.ok()) return Error(parsed.error().located_text());
  return std::move(parsed).value();
}

template <class T>
Result<std::string> write(const T& value, Style style) {
  auto body = [](Writer& w, const void* v) { write_value(w, *static_cast<const T*>(v)); };
  return run_writer(style, body, &value);
}

// Two spaces per level, ": " after keys, "[]" and "{}" when empty, no final line break.
template <class T>
Result<std::string> write_pretty(const T& value) {
  return write(value, Style::Pretty);
}

// No white space at all.
template <class T>
Result<std::string> write_compact(const T& value) {
  return write(value, Style::Compact);
}

}  // namespace zelvan::json
