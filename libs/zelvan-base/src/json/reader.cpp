// The strict reader. A failure throws a Failure carrying the finished error (message, location,
// position); run_reader catches it, so nothing of a half-read document reaches the caller.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "json/internal.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/base/json.hpp"

namespace zelvan::json {
namespace {

struct Failure {
  ReadError error;
};

// Arrays and objects nested deeper than this are refused, so hostile input cannot exhaust
// the stack.
constexpr std::size_t max_depth = 127;

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a number whose conversion left the range of its type was too large (rather than too
// small): the decimal position of its first significant digit plus its exponent.
bool too_large(std::string_view number) {
  std::size_t i = number.front() == '-' ? 1 : 0;
  long long magnitude = 0;
  bool significant = false;
  for (; i < number.size() && is_digit(number[i]); ++i) {
    if (number[i] != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && is_digit(number[i]); ++i) {
      if (number[i] != '0') significant = true;
      if (!significant) --magnitude;
    }
  }
  if (!significant) return false;
  long long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = number[i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    for (; i < number.size(); ++i) {
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
    }
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0;
}

// A text as it appears in messages: quoted, with quotes, backslashes and control characters
// escaped.
std::string quoted_for_message(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          constexpr char hex[] = "0123456789abcdef";
          const auto b = static_cast<unsigned char>(c);
          out += "\\u{";
          if (b >= 0x10) out += hex[b >> 4];
          out += hex[b & 0xF];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string one_of(std::span<const std::string_view> names) {
  const auto quoted = [](std::string_view name) { return "`" + std::string(name) + "`"; };
  if (names.size() == 1) return quoted(names[0]);
  if (names.size() == 2) return quoted(names[0]) + " or " + quoted(names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted(names[i]);
  }
  return out;
}

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string ReadError::text() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string ReadError::located_text() const {
  return location.empty() ? text() : location + ": " + text();
}

// A number as written, and its value: a whole number that fits 64 bits stays an integer
// (unsigned, or signed when negative); anything else, and −0, is a double.
struct Reader::NumberToken {
  enum class Kind : std::uint8_t { Unsigned, Signed, Float };
  std::string_view text;
  Kind kind = Kind::Float;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;

  std::string describe() const {
    switch (kind) {
      case Kind::Unsigned: return "integer `" + std::to_string(u) + "`";
      case Kind::Signed: return "integer `" + std::to_string(i) + "`";
      case Kind::Float: break;
    }
    return "floating point `" + number_text(f) + "`";
  }
};

std::optional<ReadError> run_reader(std::string_view text, void (*body)(Reader&, void*),
                                    void* context) {
  Reader reader(text);
  try {
    body(reader, context);
    reader.finish();
  } catch (Failure& failure) {
    return std::move(failure.error);
  }
  return std::nullopt;
}

// ---- positions and failures

Reader::Position Reader::position_of(std::size_t index) const {
  const std::string_view before = text_.substr(0, index);
  const std::size_t last_break = before.rfind('\n');
  const std::size_t line_start = last_break == std::string_view::npos ? 0 : last_break + 1;
  std::size_t line = 1;
  for (std::size_t i = 0; i < line_start; ++i) {
    if (text_[i] == '\n') ++line;
  }
  return {line, index - line_start};
}

Reader::Position Reader::ahead() const {
  return position_of(std::min(text_.size(), pos_ + 1));
}

void Reader::fail_at(ErrorKind kind, Position where, std::string message) {
  throw Failure{ReadError{kind, internal::location_text(levels_), std::move(message), where.line,
                          where.column}};
}

void Reader::fail(std::string message) { fail_at(ErrorKind::Data, here(), std::move(message)); }

void Reader::fail_missing_field(std::string_view name) {
  fail("missing field `" + std::string(name) + "`");
}

void Reader::fail_duplicate_field(std::string_view name) {
  fail("duplicate field `" + std::string(name) + "`");
}

void Reader::fail_invalid_length(std::size_t length, std::string_view expected) {
  fail("invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

void Reader::fail_unknown_variant(std::string_view given,
                                  std::span<const std::string_view> names) {
  if (names.empty()) fail("unknown variant `" + std::string(given) + "`, there are no variants");
  fail("unknown variant `" + std::string(given) + "`, expected " + one_of(names));
}

void Reader::fail_unexpected(std::string_view unexpected, std::string_view expected) {
  fail("invalid type: " + std::string(unexpected) + ", expected " + std::string(expected));
}

void Reader::fail_invalid_type(std::string_view expected) {
  const std::string found = describe_next_value();
  fail_unexpected(found, expected);
}

// Reads the next value far enough to name it as messages do: null, boolean `true`,
// integer `5`, floating point `1.5`, string "x", sequence, map.
std::string Reader::describe_next_value() {
  const char c = next_value_byte();
  switch (c) {
    case 'n':
      ++pos_;
      expect_literal("ull");
      return "null";
    case 't':
      ++pos_;
      expect_literal("rue");
      return "boolean `true`";
    case 'f':
      ++pos_;
      expect_literal("alse");
      return "boolean `false`";
    case '"':
      ++pos_;
      scratch_.clear();
      parse_string(scratch_);
      return "string " + quoted_for_message(scratch_);
    case '[':
      return "sequence";
    case '{':
      return "map";
    default:
      break;
  }
  if (c == '-' || is_digit(c)) return parse_number().describe();
  fail_syntax("expected value");
}

// ---- lexical level

void Reader::skip_white_space() {
  while (pos_ < text_.size() && is_white(text_[pos_])) ++pos_;
}

char Reader::next_value_byte() {
  skip_white_space();
  if (at_end()) fail_eof("EOF while parsing a value");
  return current();
}

void Reader::push_level() {
  if (levels_.size() >= max_depth) {
    fail_syntax("nesting too deep: more than " + std::to_string(max_depth) +
                " levels of arrays and objects");
  }
  levels_.emplace_back();
}

void Reader::expect_literal(std::string_view rest) {
  for (const char expected : rest) {
    if (at_end()) fail_at(ErrorKind::Eof, here(), "EOF while parsing a value");
    const char c = current();
    ++pos_;
    if (c != expected) fail_at(ErrorKind::Syntax, here(), "expected ident");
  }
}

void Reader::finish() {
  skip_white_space();
  if (!at_end()) fail_syntax("trailing characters");
}

// After the opening quote; leaves the reader after the closing one.
void Reader::parse_string(std::string& out) {
  for (;;) {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const auto b = static_cast<unsigned char>(text_[pos_]);
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++pos_;
    }
    out.append(text_.substr(start, pos_ - start));
    if (at_end()) fail_eof("EOF while parsing a string");
    const auto b = static_cast<unsigned char>(current());
    if (b == '"') {
      ++pos_;
      return;
    }
    if (b == '\\') {
      ++pos_;
      parse_escape(out);
    } else if (b < 0x20) {
      ++pos_;
      fail_at(ErrorKind::Syntax, here(),
              "control character (\\u0000-\\u001F) found while parsing a string");
    } else {
      parse_utf8_sequence(out);
    }
  }
}

void Reader::parse_utf8_sequence(std::string& out) {
  const std::size_t length = utf8::sequence_length(text_, pos_);
  if (length == 0) {
    ++pos_;
    fail_at(ErrorKind::Syntax, here(), "invalid unicode code point");
  }
  out.append(text_.substr(pos_, length));
  pos_ += length;
}

// After the backslash.
void Reader::parse_escape(std::string& out) {
  const auto hex4 = [this]() -> std::uint32_t {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      if (at_end()) fail_eof("EOF while parsing a string");
      const char c = current();
      ++pos_;
      std::uint32_t digit = 0;
      if (is_digit(c)) {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        fail_at(ErrorKind::Syntax, here(), "invalid escape");
      }
      value = value * 16 + digit;
    }
    return value;
  };
  const auto expect_escape_byte = [this](char wanted) {
    if (at_end()) fail_eof("EOF while parsing a string");
    const char c = current();
    ++pos_;
    if (c != wanted) fail_at(ErrorKind::Syntax, here(), "unexpected end of hex escape");
  };

  if (at_end()) fail_eof("EOF while parsing a string");
  const char c = current();
  ++pos_;
  switch (c) {
    case '"': out += '"'; return;
    case '\\': out += '\\'; return;
    case '/': out += '/'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case 'u': break;
    default: fail_at(ErrorKind::Syntax, here(), "invalid escape");
  }
  std::uint32_t code = hex4();
  if (code >= 0xDC00 && code <= 0xDFFF) {
    fail_at(ErrorKind::Syntax, here(), "lone trailing surrogate in hex escape");
  }
  if (code >= 0xD800 && code <= 0xDBFF) {
    expect_escape_byte('\\');
    expect_escape_byte('u');
    const std::uint32_t low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) {
      fail_at(ErrorKind::Syntax, here(), "lone leading surrogate in hex escape");
    }
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  append_utf8(out, code);
}

// At a '-' or digit.
Reader::NumberToken Reader::parse_number() {
  const std::size_t start = pos_;
  const bool negative = current() == '-';
  if (negative) ++pos_;
  const auto digits = [this] {
    while (!at_end() && is_digit(current())) ++pos_;
  };
  const auto require_digit = [this] {
    if (at_end()) fail_eof("EOF while parsing a value");
    if (!is_digit(current())) fail_syntax("invalid number");
  };

  require_digit();
  if (current() == '0') {
    ++pos_;
    if (!at_end() && is_digit(current())) fail_syntax("invalid number");
  } else {
    digits();
  }
  bool whole = true;
  if (!at_end() && current() == '.') {
    whole = false;
    ++pos_;
    require_digit();
    digits();
  }
  if (!at_end() && (current() == 'e' || current() == 'E')) {
    whole = false;
    ++pos_;
    if (!at_end() && (current() == '+' || current() == '-')) ++pos_;
    require_digit();
    digits();
  }

  NumberToken token;
  token.text = text_.substr(start, pos_ - start);
  if (whole) {
    std::uint64_t value = 0;
    const auto [end, ec] =
        std::from_chars(token.text.data() + (negative ? 1 : 0), token.text.data() + token.text.size(), value);
    constexpr std::uint64_t most_negative = std::uint64_t{1} << 63;
    if (ec == std::errc{} && !negative) {
      token.kind = NumberToken::Kind::Unsigned;
      token.u = value;
      return token;
    }
    if (ec == std::errc{} && value != 0 && value <= most_negative) {
      token.kind = NumberToken::Kind::Signed;
      token.i = value == most_negative ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(value);
      return token;
    }
  }
  const auto [end, ec] =
      std::from_chars(token.text.data(), token.text.data() + token.text.size(), token.f);
  if (ec == std::errc::result_out_of_range) {
    if (too_large(token.text)) fail_at(ErrorKind::Syntax, here(), "number out of range");
    token.f = negative ? -0.0 : 0.0;
  }
  return token;
}

// ---- values

Reader::Next Reader::peek() {
  skip_white_space();
  if (at_end()) return Next::Invalid;
  switch (current()) {
    case 'n': return Next::Null;
    case 't':
    case 'f': return Next::Bool;
    case '"': return Next::String;
    case '[': return Next::Array;
    case '{': return Next::Object;
    default: return current() == '-' || is_digit(current()) ? Next::Number : Next::Invalid;
  }
}

bool Reader::read_bool() {
  const char c = next_value_byte();
  if (c == 't' || c == 'f') {
    ++pos_;
    expect_literal(c == 't' ? "rue" : "alse");
    return c == 't';
  }
  fail_invalid_type("a boolean");
}

std::uint64_t Reader::read_unsigned(std::uint64_t max, std::string_view type) {
  const char c = next_value_byte();
  if (c != '-' && !is_digit(c)) fail_invalid_type(type);
  const NumberToken n = parse_number();
  if (n.kind == NumberToken::Kind::Float) fail_unexpected(n.describe(), type);
  if (n.kind == NumberToken::Kind::Signed || n.u > max) {
    fail("invalid value: " + n.describe() + ", expected " + std::string(type));
  }
  return n.u;
}

std::int64_t Reader::read_signed(std::int64_t min, std::int64_t max, std::string_view type) {
  const char c = next_value_byte();
  if (c != '-' && !is_digit(c)) fail_invalid_type(type);
  const NumberToken n = parse_number();
  if (n.kind == NumberToken::Kind::Float) fail_unexpected(n.describe(), type);
  const bool fits = n.kind == NumberToken::Kind::Signed
                        ? n.i >= min
                        : n.u <= static_cast<std::uint64_t>(max);
  if (!fits) fail("invalid value: " + n.describe() + ", expected " + std::string(type));
  return n.kind == NumberToken::Kind::Signed ? n.i : static_cast<std::int64_t>(n.u);
}

float Reader::read_f32() { return read_float(std::nullopt); }

float Reader::read_f32_clamped(float min, float max) { return read_float(std::pair{min, max}); }

float Reader::read_float(std::optional<std::pair<float, float>> range) {
  const char c = next_value_byte();
  if (c != '-' && !is_digit(c)) fail_invalid_type("f32");
  const NumberToken n = parse_number();
  const bool negative = n.text.front() == '-';
  // Converted from the text, not from the double, so the value is the nearest float.
  float value = 0;
  const auto [end, ec] = std::from_chars(n.text.data(), n.text.data() + n.text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (!too_large(n.text)) {
      value = negative ? -0.0f : 0.0f;
    } else if (range) {
      value = negative ? range->first : range->second;
    } else {
      // Beyond the float range it would read as infinity, which no writer can write back.
      const std::string field = internal::location_text(levels_);
      fail("invalid value: " + n.describe() + (field.empty() ? "" : " in field `" + field + "`") +
           ", expected a finite f32");
    }
  }
  return range ? std::clamp(value, range->first, range->second) : value;
}

double Reader::read_f64() {
  const char c = next_value_byte();
  if (c != '-' && !is_digit(c)) fail_invalid_type("f64");
  const NumberToken n = parse_number();
  switch (n.kind) {
    case NumberToken::Kind::Unsigned: return static_cast<double>(n.u);
    case NumberToken::Kind::Signed: return static_cast<double>(n.i);
    case NumberToken::Kind::Float: break;
  }
  return n.f;
}

void Reader::read_string(std::string& out, std::string_view expected) {
  if (next_value_byte() != '"') fail_invalid_type(expected);
  ++pos_;
  out.clear();
  parse_string(out);
}

bool Reader::read_null() {
  skip_white_space();
  if (at_end() || current() != 'n') return false;
  ++pos_;
  expect_literal("ull");
  return true;
}

void Reader::read_unit() {
  if (!read_null()) fail_invalid_type("unit");
}

void Reader::skip_value() {
  const char c = next_value_byte();
  switch (c) {
    case '[':
      begin_array("");
      while (next_element()) skip_value();
      end_array();
      return;
    case '{':
      begin_object("");
      while (next_key()) {
        enter_value();
        skip_value();
      }
      end_object();
      return;
    default:
      describe_next_value();
  }
}

// ---- containers

void Reader::begin_object(std::string_view expected) {
  if (next_value_byte() != '{') fail_invalid_type(expected);
  push_level();
  ++pos_;
}

bool Reader::next_key() {
  detail::Level& level = levels_.back();
  level.segment = detail::Level::Segment::None;
  skip_white_space();
  if (at_end()) fail_eof("EOF while parsing an object");
  char c = current();
  if (c == '}') return false;
  if (!level.first) {
    if (c != ',') fail_syntax("expected `,` or `}`");
    ++pos_;
    skip_white_space();
    if (at_end()) fail_eof("EOF while parsing a value");
    c = current();
    if (c == '}') fail_syntax("trailing comma");
  }
  level.first = false;
  if (c != '"') fail_syntax("key must be a string");
  ++pos_;
  key_.clear();
  parse_string(key_);
  return true;
}

void Reader::enter_value() {
  skip_white_space();
  if (at_end()) fail_eof("EOF while parsing an object");
  if (current() != ':') fail_syntax("expected `:`");
  ++pos_;
  detail::Level& level = levels_.back();
  level.segment = detail::Level::Segment::Key;
  level.key.assign(key_);
}

void Reader::end_object() {
  levels_.back().segment = detail::Level::Segment::None;
  skip_white_space();
  if (at_end()) fail_eof("EOF while parsing an object");
  if (current() == ',') fail_syntax("trailing comma");
  if (current() != '}') fail_syntax("trailing characters");
  ++pos_;
  levels_.pop_back();
}

void Reader::begin_array(std::string_view expected) {
  if (next_value_byte() != '[') fail_invalid_type(expected);
  push_level();
  ++pos_;
}

bool Reader::next_element() {
  detail::Level& level = levels_.back();
  level.segment = detail::Level::Segment::None;
  skip_white_space();
  if (at_end()) fail_eof("EOF while parsing a list");
  if (current() == ']') return false;
  if (!level.first) {
    if (current() != ',') fail_syntax("expected `,` or `]`");
    ++pos_;
    skip_white_space();
    if (at_end()) fail_eof("EOF while parsing a value");
    if (current() == ']') fail_syntax("trailing comma");
  }
  level.first = false;
  level.segment = detail::Level::Segment::Index;
  ++level.count;
  return true;
}

void Reader::end_array() {
  levels_.back().segment = detail::Level::Segment::None;
  skip_white_space();
  if (at_end()) fail_eof("EOF while parsing a list");
  if (current() == ',') {
    ++pos_;
    skip_white_space();
    if (!at_end() && current() == ']') fail_syntax("trailing comma");
    fail_syntax("trailing characters");
  }
  if (current() != ']') fail_syntax("trailing characters");
  ++pos_;
  levels_.pop_back();
}

Reader::Shape Reader::begin_record(std::string_view expected) {
  const char c = next_value_byte();
  if (c != '{' && c != '[') fail_invalid_type(expected);
  push_level();
  ++pos_;
  return c == '{' ? Shape::Object : Shape::Array;
}

Reader::VariantForm Reader::begin_variant() {
  const char c = next_value_byte();
  if (c == '"') {
    ++pos_;
    key_.clear();
    parse_string(key_);
    return VariantForm::Name;
  }
  if (c != '{') fail_syntax("expected value");
  push_level();
  ++pos_;
  if (next_value_byte() != '"') fail_invalid_type("variant identifier");
  ++pos_;
  key_.clear();
  parse_string(key_);
  return VariantForm::Wrapped;
}

void Reader::end_variant(VariantForm form) {
  if (form == VariantForm::Name) return;
  levels_.back().segment = detail::Level::Segment::None;
  skip_white_space();
  if (at_end()) fail_at(ErrorKind::Eof, here(), "EOF while parsing an object");
  if (current() != '}') fail_at(ErrorKind::Syntax, here(), "expected value");
  ++pos_;
  levels_.pop_back();
}

}  // namespace zelvan::json
