#pragma once
// Reading JSON as a stream of events, and writing a value back as compact text, for the data
// tables. The JSON library is compiled here once, apart from what the tables make of the events.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvan::titles::data {

// What the reader meets, in document order. A handler may throw to stop reading.
class JsonEvents {
 public:
  virtual ~JsonEvents() = default;
  virtual void null() = 0;
  virtual void boolean(bool value) = 0;
  virtual void number_integer(std::int64_t value) = 0;
  virtual void number_unsigned(std::uint64_t value) = 0;
  virtual void number_float(double value) = 0;
  virtual void string(std::string& value) = 0;
  virtual void key(std::string& name) = 0;
  virtual void start_object() = 0;
  virtual void start_array() = 0;
  virtual void end_object() = 0;
  virtual void end_array() = 0;
};

// Why a text could not be read: the reader's message and, for a syntax error, the 1-based
// offset of the byte it was found at.
struct JsonReadError {
  std::string message;
  std::optional<std::size_t> byte;
};

// Reads `text`, one JSON document that only white space may follow, calling `events` as it goes.
std::optional<JsonReadError> read_json_events(std::string_view text, JsonEvents& events);

// Compact JSON text as the reader's own writer gives it, invalid UTF-8 replaced.
std::string compact_json(double value);
std::string compact_json(std::string value);

}  // namespace zelvan::titles::data
