// Arbitrary bytes as the studio's settings file. Settings that read and are normalised have
// every destination and stinger slot; what the studio saves reads back to the same settings,
// holding the key "remote", and saves the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings/file.hpp"
#include "json_round_trip.hpp"

using zelvan::fuzz::property_failed;
namespace studio = zelvan::studio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = studio::parse_settings(text);
  if (!parsed.ok()) {
    (void)parsed.error().to_string();
    return 0;
  }
  auto settings = std::move(parsed->settings);
  studio::normalise(settings);
  if (settings.destinations.size() < studio::destination_count || settings.stingers.size() != studio::slot_count)
    property_failed();
  const auto written = studio::settings_text(settings);
  if (!written.ok()) return 0;  // a number beyond the writer's range
  auto again = studio::parse_settings(*written);
  if (!again.ok() || !again->held_remote) property_failed();
  studio::normalise(again->settings);
  if (!(again->settings == settings)) property_failed();
  const auto rewritten = studio::settings_text(again->settings);
  if (!rewritten.ok() || *rewritten != *written) property_failed();
  return 0;
}
