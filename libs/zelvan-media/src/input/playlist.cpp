// Playlist inputs: files in order, pictures for a fixed time and media to their end, moved back
// and forth by steps.
#include <algorithm>
#include <thread>

#include "input/pipeline.hpp"
#include "input/state_change.hpp"
#include "input/step_channel.hpp"
#include "zelvan/picture/picture_file.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wait of the loop is cut into slices this long, so a stop or a step is seen in time.
constexpr auto wait_slice = 100ms;
constexpr auto bad_item_pause = 500ms;

// How an item ended: by a step (its value), or by itself (none).
using ItemEnd = std::optional<std::int32_t>;

void pause_unless_stopped(const InputRuntime& input, std::chrono::milliseconds pause) {
  for (const auto until = Clock::now() + pause; !input.stopped() && Clock::now() < until;)
    std::this_thread::sleep_for(std::min<Clock::duration>(wait_slice, until - Clock::now()));
}

// Waits up to `slice` for a step.
ItemEnd next_step(InstalledSteps& steps, std::chrono::milliseconds slice) {
  const auto received = steps.receive(slice);
  // A closed channel answers at once: the slice still has to pass.
  if (received.closed) std::this_thread::sleep_for(slice);
  return received.step;
}

// Shows the picture (or keeps the previous one and its error) for `shown_for`.
ItemEnd show_picture(InputRuntime& input, const std::filesystem::path& item, std::chrono::seconds shown_for,
                     InstalledSteps& steps) {
  auto picture = input.load_picture(item);
  if (picture)
    input.set_frame(std::move(picture).value());
  else
    input.set_error(picture.error().to_string());
  const auto deadline = Clock::now() + shown_for;
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline || input.stopped()) return std::nullopt;
    const auto slice = std::min(wait_slice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    if (ItemEnd step = next_step(steps, slice)) return step;
  }
}

// Plays a media file to its end, an error or a step. The pipeline goes into the input's slot so
// the playback controls act on it; its bus is read here (no bus-watch thread). When the item
// ends the pipeline is stopped, the slot keeping it until the next media item. The error is why
// the item could not start.
Result<ItemEnd> play_media(const std::shared_ptr<InputRuntime>& input, const std::filesystem::path& item,
                           InstalledSteps& steps) {
  auto uri = file_uri(item);
  if (!uri) return std::move(uri).error();
  auto made = make_playbin(input, *uri);
  if (!made) return std::move(made).error();
  gst::Pipeline pipeline = std::move(made).value();
  if (auto playing = set_state_or_reason(pipeline.get(), GST_STATE_PLAYING); !playing)
    return std::move(playing).error();
  const gst::Element held = gst::Element::ref(pipeline.get());
  const gst::Bus bus = pipeline.bus();
  input->store_pipeline(std::move(pipeline));

  ItemEnd end;
  while (!input->stopped()) {
    if (auto received = steps.receive(0ms); received.step) {
      end = received.step;
      break;
    }
    const gst::Message message = gst::Message::adopt(gst_bus_timed_pop_filtered(
        bus.get(), std::chrono::nanoseconds(wait_slice).count(),
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    if (!message) continue;
    if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR) input->set_error(gst::bus_error(message.get()).text);
    break;
  }
  gst_element_set_state(held.get(), GST_STATE_NULL);
  return end;
}

}  // namespace

// Plays the items in order, pictures for `image_secs` (0: 1 s) and media to their end, moved by
// step(); returns when the input stops, or when the steps stop coming while it waits at the end
// of a list that does not loop. A bad item shows its error and the list goes on.
Status SourceKindDescriptor<SourceKind::Playlist>::build(const std::shared_ptr<InputRuntime>& input,
                                                         const SourceKind::Playlist& kind) {
  InstalledSteps steps(*input);
  // The source is set up: steps go straight to this loop from now on.
  input->set_up();
  const auto count = static_cast<std::int64_t>(kind.items.size());
  input->item_count = static_cast<std::uint32_t>(std::min<std::int64_t>(count, UINT32_MAX));
  if (count == 0 || input->stopped()) return ok_status();
  const std::chrono::seconds shown_for(kind.image_secs == 0 ? 1 : kind.image_secs);

  // The counter may leave 0..count-1 (a step back from the first item): it names item
  // counter mod count, while the end of the list is judged on the counter itself.
  std::int64_t counter = 0;
  while (!input->stopped()) {
    const auto index = static_cast<std::size_t>((counter % count + count) % count);
    input->item_index = static_cast<std::uint32_t>(index);
    const std::filesystem::path& item = kind.items[index];
    ItemEnd end;
    if (picture::picture_format_of_extension(item)) {
      end = show_picture(*input, item, shown_for, steps);
    } else if (auto played = play_media(input, item, steps)) {
      end = *played;
    } else {
      // A bad item shows why and counts as played, so the list goes on.
      input->set_error(played.error().to_string());
      pause_unless_stopped(*input, bad_item_pause);
    }
    if (end) {
      counter += *end;
      continue;
    }
    ++counter;
    if (kind.looping || counter < count || input->stopped()) continue;

    // End of the list: wait for a step back into it.
    input->ended = true;
    for (;;) {
      if (input->stopped()) return ok_status();
      const auto received = steps.receive(wait_slice);
      if (received.step) {
        counter = count - 1 + *received.step;
        break;
      }
      if (received.closed) return ok_status();
    }
  }
  return ok_status();
}

}  // namespace zelvan::media
