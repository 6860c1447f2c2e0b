// The writer. A failure throws a WriteFailure; run_writer catches it and returns the message,
// so a document that cannot be written whole yields no bytes at all.
#include <cmath>
#include <string>

#include "json/internal.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/base/json.hpp"

namespace zelvan::json {
namespace {

struct WriteFailure {
  std::string message;
};

}  // namespace

Result<std::string> run_writer(Style style, void (*body)(Writer&, const void*),
                               const void* context) {
  Writer writer(style);
  try {
    body(writer, context);
  } catch (WriteFailure& failure) {
    return Error(std::move(failure.message));
  }
  return std::move(writer.out_);
}

void Writer::fail(std::string message) const { throw WriteFailure{std::move(message)}; }

std::string Writer::location() const { return internal::location_text(levels_); }

void Writer::write_indent() { out_.append(2 * levels_.size(), ' '); }

void Writer::begin_member() {
  detail::Level& level = levels_.back();
  if (!level.first) out_ += ',';
  level.first = false;
  if (style_ == Style::Pretty) {
    out_ += '\n';
    write_indent();
  }
}

void Writer::close(char closer) {
  const bool empty = levels_.back().first;
  levels_.pop_back();
  if (style_ == Style::Pretty && !empty) {
    out_ += '\n';
    write_indent();
  }
  out_ += closer;
}

void Writer::begin_object() {
  out_ += '{';
  levels_.emplace_back();
}

void Writer::key(std::string_view name) {
  detail::Level& level = levels_.back();
  level.segment = detail::Level::Segment::None;
  if (!utf8::valid(name)) {
    const std::string where = location();
    fail(where.empty() ? "a key that is not valid UTF-8 cannot be written"
                       : "field `" + where + "` holds a key that is not valid UTF-8");
  }
  begin_member();
  level.segment = detail::Level::Segment::Key;
  level.key.assign(name);
  write_quoted(name);
  out_ += style_ == Style::Pretty ? ": " : ":";
}

void Writer::end_object() { close('}'); }

void Writer::begin_array() {
  out_ += '[';
  levels_.emplace_back();
}

void Writer::next_element() {
  begin_member();
  detail::Level& level = levels_.back();
  level.segment = detail::Level::Segment::Index;
  ++level.count;
}

void Writer::end_array() { close(']'); }

void Writer::write_null() { out_ += "null"; }

void Writer::write_bool(bool value) { out_ += value ? "true" : "false"; }

void Writer::write_unsigned(std::uint64_t value) { out_ += std::to_string(value); }

void Writer::write_signed(std::int64_t value) { out_ += std::to_string(value); }

// JSON has no form for NaN or the infinities, and null would not read back as a number.
void Writer::write_f32(float value) {
  if (!std::isfinite(value)) write_f64(value);  // fails, naming the field
  out_ += number_text(value);
}

void Writer::write_f64(double value) {
  if (!std::isfinite(value)) {
    const std::string where = location();
    fail(where.empty() ? "a number that is not finite cannot be written"
                       : "field `" + where + "` holds a number that is not finite");
  }
  out_ += number_text(value);
}

void Writer::write_string(std::string_view text) {
  if (!utf8::valid(text)) {
    const std::string where = location();
    fail(where.empty() ? "text that is not valid UTF-8 cannot be written"
                       : "field `" + where + "` holds text that is not valid UTF-8");
  }
  write_quoted(text);
}

void Writer::write_path(const std::filesystem::path& path) {
  if (!utf8::valid(path.native())) fail("path contains invalid UTF-8 characters");
  write_quoted(path.native());
}

// Escapes only what JSON requires: quotation mark, backslash and control characters.
void Writer::write_quoted(std::string_view text) {
  constexpr char hex[] = "0123456789abcdef";
  out_ += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out_ += "\\u00";
          out_ += hex[static_cast<unsigned char>(c) >> 4];
          out_ += hex[c & 0xF];
        } else {
          out_ += c;
        }
    }
  }
  out_ += '"';
}

}  // namespace zelvan::json
