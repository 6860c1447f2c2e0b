// Still pictures: decoded with GStreamer (any format it knows) and letterboxed into the input.
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include "input/state_change.hpp"
#include "zelvan/base/file_read.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/media/sinks.hpp"

namespace zelvan::media {
namespace {

constexpr GstClockTime decode_timeout = 10 * GST_SECOND;
// Files larger than this are not read: no still picture comes near it.
constexpr std::uint64_t max_picture_file_bytes = 256ull << 20;

// The first picture of the file as RGBA at its own size. The file is read with the bounded
// reader, never opened by GStreamer, so a FIFO or a device is refused at once.
Result<Frame> decode_picture(const std::filesystem::path& path) {
  auto bytes = read_file_bounded(path, {max_picture_file_bytes});
  if (!bytes) return std::move(bytes).error();
  auto parsed = gst::parse_pipeline(
      "appsrc name=src ! decodebin ! videoconvert ! video/x-raw,format=RGBA ! appsink name=sink sync=false");
  if (!parsed) return std::move(parsed).error();
  gst::Pipeline pipeline(std::move(parsed).value());
  GstBin* bin = GST_BIN(pipeline.get());
  gst::Element source = gst::Element::adopt(gst_bin_get_by_name(bin, "src"));
  gst::Element sink = gst::Element::adopt(gst_bin_get_by_name(bin, "sink"));
  GstAppSrc* feed = GST_APP_SRC(source.get());
  gst_app_src_set_size(feed, static_cast<gint64>(bytes->size()));

  if (auto paused = set_state_or_reason(pipeline.get(), GST_STATE_PAUSED); !paused) return std::move(paused).error();
  // The source takes buffers once it runs: the whole file, then its end.
  if (!bytes->empty()) gst_app_src_push_buffer(feed, gst_buffer_new_memdup(bytes->data(), bytes->size()));
  gst_app_src_end_of_stream(feed);
  switch (gst_element_get_state(pipeline.get(), nullptr, nullptr, decode_timeout)) {
    case GST_STATE_CHANGE_FAILURE:
      return bus_reason(pipeline.get(), "could not decode the picture");
    case GST_STATE_CHANGE_ASYNC:
      return Error("decoding the picture took too long");
    default:
      break;
  }
  gst::Sample sample = gst::Sample::adopt(gst_app_sink_try_pull_preroll(GST_APP_SINK(sink.get()), 0));
  auto picture = sample ? sinks::sample_to_frame(sample.get()) : std::nullopt;
  if (!picture) return Error("the file holds no picture");
  return std::move(*picture);
}

}  // namespace

Result<Frame> InputRuntime::load_picture(const std::filesystem::path& path) const {
  auto picture = decode_picture(path);
  if (!picture) return std::move(picture).context(path.string());
  auto canvas = Frame::blank(width, height);
  if (!canvas) return std::move(canvas).context(path.string());

  // Fit inside, keep the aspect ratio; sizes at least 2 and even.
  const float canvas_w = static_cast<float>(width);
  const float canvas_h = static_cast<float>(height);
  const float scale = nan_min(canvas_w / static_cast<float>(picture->width),
                              canvas_h / static_cast<float>(picture->height));
  auto fitted = [scale](std::uint32_t side) {
    const auto scaled = saturating_cast<std::uint32_t>(static_cast<float>(side) * scale);
    return std::max<std::uint32_t>(scaled, 2) & ~std::uint32_t{1};
  };
  const float sw = static_cast<float>(fitted(picture->width));
  const float sh = static_cast<float>(fitted(picture->height));
  canvas->draw(*picture, {(canvas_w - sw) / 2 / canvas_w, (canvas_h - sh) / 2 / canvas_h, sw / canvas_w, sh / canvas_h},
               1.0f);
  return canvas;
}

}  // namespace zelvan::media
