// Arbitrary bytes as a template file, a pasted layer and a clock field's running state.
// A template that reads writes back; its text reads back to an equal template and writes the
// same bytes. The same holds for one layer's clipboard text and for clock state text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_round_trip.hpp"
#include "zelvan/media/template.hpp"

using zelvan::fuzz::property_failed;
namespace media = zelvan::media;

namespace {

void check_template(std::string_view text) {
  auto read = media::Template::from_json(text);
  if (!read.ok()) return;
  const auto written = read->to_json();
  if (!written.ok()) return;  // a number beyond float's range reads as infinity and is refused
  auto again = media::Template::from_json(*written);
  if (!again.ok() || !(*again == *read)) property_failed();
  const auto rewritten = again->to_json();
  if (!rewritten.ok() || *rewritten != *written) property_failed();
}

void check_layer(std::string_view text) {
  auto read = media::layer_from_text(text);
  if (!read.ok()) return;
  const auto written = media::layer_to_text(*read);
  if (!written.ok()) return;
  auto again = media::layer_from_text(*written);
  if (!again.ok() || !(*again == *read)) property_failed();
  const auto rewritten = media::layer_to_text(*again);
  if (!rewritten.ok() || *rewritten != *written) property_failed();
  // The content's text is a pure function of the content.
  const auto kind = media::kind_to_text(read->kind);
  const auto kind_again = media::kind_to_text(again->kind);
  if (kind.ok() != kind_again.ok() || (kind.ok() && *kind != *kind_again)) property_failed();
}

void check_clock_state(std::string_view text) {
  // Any text gives a state (the default when it does not read); its value text reads back to it.
  const auto state = media::ClockState::parse(text);
  const auto value = state.to_value();
  const auto again = media::ClockState::parse(value);
  if (!(again == state) || again.to_value() != value) property_failed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_template(text);
  check_layer(text);
  check_clock_state(text);
  return 0;
}
