#include "data/json_events.hpp"

#include <nlohmann/json.hpp>
#include <type_traits>

namespace zelvan::titles::data {
namespace {

using nlohmann::json;

// The reader's event handler: each event handed on, the reader's error kept.
class Forward {
 public:
  explicit Forward(JsonEvents& events) : events_(events) {}

  std::optional<JsonReadError> error;

  bool null() { return on(&JsonEvents::null); }
  bool boolean(bool value) { return on(&JsonEvents::boolean, value); }
  bool number_integer(std::int64_t value) { return on(&JsonEvents::number_integer, value); }
  bool number_unsigned(std::uint64_t value) { return on(&JsonEvents::number_unsigned, value); }
  bool number_float(double value, const std::string&) { return on(&JsonEvents::number_float, value); }
  bool string(std::string& value) { return on(&JsonEvents::string, value); }
  bool binary(json::binary_t&) { return true; }  // not produced by the text reader
  bool key(std::string& name) { return on(&JsonEvents::key, name); }
  bool start_object(std::size_t) { return on(&JsonEvents::start_object); }
  bool start_array(std::size_t) { return on(&JsonEvents::start_array); }
  bool end_object() { return on(&JsonEvents::end_object); }
  bool end_array() { return on(&JsonEvents::end_array); }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    error = JsonReadError{e.what(), std::nullopt};
    if constexpr (std::is_same_v<Exception, json::parse_error>) error->byte = e.byte;
    return false;
  }

 private:
  template <class... Args>
  bool on(void (JsonEvents::*event)(Args...), auto&&... args) {
    (events_.*event)(std::forward<decltype(args)>(args)...);
    return true;
  }

  JsonEvents& events_;
};

std::string compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::optional<JsonReadError> read_json_events(std::string_view text, JsonEvents& events) {
  Forward forward(events);
  // The text parser alone: json::sax_parse would also compile the binary formats' reader.
  using Input = nlohmann::detail::iterator_input_adapter<const char*>;
  nlohmann::detail::parser<json, Input>(nlohmann::detail::input_adapter(text.data(), text.data() + text.size()))
      .sax_parse(&forward, true);
  return std::move(forward.error);
}

std::string compact_json(double value) { return compact(value); }
std::string compact_json(std::string value) { return compact(std::move(value)); }

}  // namespace zelvan::titles::data
