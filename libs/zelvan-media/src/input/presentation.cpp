// Presentation inputs: slides converted once, then shown one at a time as the operator steps.
#include <algorithm>

#include "input/step_channel.hpp"
#include "input/stepped_inputs.hpp"
#include "zelvan/media/slides.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;

constexpr auto step_wait = 200ms;

}  // namespace

// Converts the presentation into slide pictures (a failure is the build's error), then runs the
// presentation loop until the input stops.
Status SourceKindDescriptor<SourceKind::Presentation>::build(const std::shared_ptr<InputRuntime>& input,
                                                             const SourceKind::Presentation& kind) {
  const auto stop = input->stop_flag();
  slides::RunLimits limits;
  limits.stop = stop.get();
  auto pictures = slides::render_slides(kind.path, input->width, input->height, limits);
  if (!pictures) return std::move(pictures).error();
  return run_presentation(input, *pictures);
}

Status run_presentation(const std::shared_ptr<InputRuntime>& input, const std::vector<std::filesystem::path>& slides) {
  InstalledSteps steps(*input);
  // The source is set up: steps go straight to this loop from now on.
  input->set_up();
  const auto count = static_cast<std::int64_t>(slides.size());
  input->item_count = static_cast<std::uint32_t>(std::min<std::int64_t>(count, UINT32_MAX));
  if (count == 0 || input->stopped()) return ok_status();

  std::int64_t index = 0;
  std::optional<std::int64_t> last_loaded;
  for (;;) {
    // A slide that failed to load is not tried again until the index moves.
    if (index != last_loaded) {
      input->item_index = static_cast<std::uint32_t>(index);
      auto picture = input->load_picture(slides[static_cast<std::size_t>(index)]);
      if (picture)
        input->set_frame(std::move(picture).value());
      else
        input->set_error(picture.error().to_string());
      last_loaded = index;
    }
    const auto received = steps.receive(step_wait);
    if (received.step)
      index = std::clamp<std::int64_t>(index + *received.step, 0, count - 1);
    else if (received.closed)
      break;
    if (input->stopped()) break;
  }
  return ok_status();
}

}  // namespace zelvan::media
