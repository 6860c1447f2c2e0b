// Arbitrary bytes as a show file. A show that opens is of the studio's own format, and what
// saving it writes opens again and saves the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/projects/project.hpp"
#include "json_round_trip.hpp"

using zelvan::fuzz::property_failed;
namespace json = zelvan::json;
namespace studio = zelvan::studio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto show = studio::Project::parse(text);
  if (!show.ok()) {
    (void)show.error().to_string();
    return 0;
  }
  if (show->format != studio::project_format) property_failed();
  const auto written = json::write_pretty(*show);
  if (!written.ok()) return 0;  // a number beyond the writer's range
  auto again = studio::Project::parse(*written);
  if (!again.ok()) property_failed();
  if (!(again->video == show->video && again->inputs == show->inputs && again->stingers == show->stingers))
    property_failed();
  const auto rewritten = json::write_pretty(*again);
  if (!rewritten.ok() || *rewritten != *written) property_failed();
  return 0;
}
