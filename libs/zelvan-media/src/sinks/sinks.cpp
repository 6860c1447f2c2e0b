#include "zelvan/media/sinks.hpp"

#include <cstring>
#include <fmt/format.h>
#include <gst/app/gstappsink.h>
#include <gst/base/gstbasesink.h>
#include <gst/video/video.h>
#include <vector>

#include "zelvan/base/numbers.hpp"

namespace zelvan::media::sinks {
namespace {

constexpr std::uint32_t audio_rate = 48000;
constexpr std::uint32_t audio_channels = 2;

// A bin from a description whose unlinked pads become the bin's ghost pads, with its appsink.
struct SinkBin {
  gst::Element bin;
  GstAppSink* appsink = nullptr;  // owned by `bin`
};

Result<SinkBin> parse_sink_bin(const std::string& description, const char* appsink_name) {
  auto bin = gst::parse_bin(description);
  if (!bin) return std::move(bin).error();
  gst::Element sink = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(bin->get()), appsink_name));
  if (!sink) return Error(fmt::format("the sink has no element \"{}\"", appsink_name));
  return SinkBin{std::move(bin).value(), GST_APP_SINK(sink.get())};
}

// A sink fed by a live source hands each buffer over as soon as it comes instead of waiting for
// its instant on the clock: the input times data by its stamp, and a network stream's stamps lie
// tens of milliseconds after its pictures are decoded (what the demuxer keeps in hand), which
// waiting would add to the program's latency. Fed from a file, the sink keeps to the clock, or the
// decoder would race through the file. Asked upstream at the first buffer, when the source is known.
GstPadProbeReturn follow_live_source(GstPad* pad, GstPadProbeInfo*, gpointer sink) {
  GstQuery* query = gst_query_new_latency();
  gboolean live = FALSE;
  if (gst_pad_peer_query(pad, query)) gst_query_parse_latency(query, &live, nullptr, nullptr);
  gst_query_unref(query);
  if (live) gst_base_sink_set_sync(GST_BASE_SINK(sink), FALSE);
  return GST_PAD_PROBE_REMOVE;
}

void sync_unless_live(GstAppSink* sink) {
  if (GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(sink), "sink")) {
    // The pad belongs to the sink, so the probe may borrow the sink for the pad's life.
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      follow_live_source, sink, nullptr);
    gst_object_unref(pad);
  }
}

template <typename Callback>
void destroy_callback(gpointer data) {
  delete static_cast<Callback*>(data);
}

// Base time plus the running time of the sample's buffer: when the pipeline's clock reads
// this, the buffer is due.
Stamp stamp_of(GstAppSink* sink, GstSample* sample) {
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  const GstSegment* segment = gst_sample_get_segment(sample);
  if (!buffer || !segment || !GST_BUFFER_PTS_IS_VALID(buffer)) return std::nullopt;
  const guint64 running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
  if (!GST_CLOCK_TIME_IS_VALID(running)) return std::nullopt;
  const GstClockTime base = gst_element_get_base_time(GST_ELEMENT(sink));
  if (!GST_CLOCK_TIME_IS_VALID(base)) return std::nullopt;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(base + running));
}

GstFlowReturn deliver_frame(GstSample* sample, Stamp stamp, gpointer data) {
  gst::Sample owned = gst::Sample::adopt(sample);
  if (auto frame = sample_to_frame(owned.get())) (*static_cast<FrameCallback*>(data))(std::move(*frame), stamp);
  return GST_FLOW_OK;
}

GstFlowReturn on_video_sample(GstAppSink* sink, gpointer data) {
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_EOS;
  return deliver_frame(sample, stamp_of(sink, sample), data);
}

// A paused pipeline's clock stands still: its preroll picture is shown as it comes.
GstFlowReturn on_video_preroll(GstAppSink* sink, gpointer data) {
  GstSample* sample = gst_app_sink_pull_preroll(sink);
  if (!sample) return GST_FLOW_EOS;
  return deliver_frame(sample, std::nullopt, data);
}

GstFlowReturn on_audio_sample(GstAppSink* sink, gpointer data) {
  gst::Sample sample = gst::Sample::adopt(gst_app_sink_pull_sample(sink));
  if (!sample) return GST_FLOW_EOS;
  GstBuffer* buffer = gst_sample_get_buffer(sample.get());
  GstMapInfo map;
  if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_FLOW_OK;
  // The caps ask for F32LE; a trailing group of fewer than 4 bytes is not a sample.
  std::vector<float> samples(map.size / sizeof(float));
  static_assert(G_BYTE_ORDER == G_LITTLE_ENDIAN, "F32LE samples are copied as native floats");
  std::memcpy(samples.data(), map.data, samples.size() * sizeof(float));
  gst_buffer_unmap(buffer, &map);
  (*static_cast<SampleCallback*>(data))(samples, stamp_of(sink, sample.get()));
  return GST_FLOW_OK;
}

}  // namespace

Result<gst::Element> video_sink_bin(std::uint32_t width, std::uint32_t height, FrameCallback on_frame) {
  // The queue holds at most 3 pictures but does not leak: a leaking queue never holds back a
  // file's decoder, which then races ahead of the clock (through the whole file while paused)
  // and leaves the picture frozen for seconds. Live sources are held to their rate anyway, and
  // the appsink keeps only the newest picture (the input keeps its own recent ones).
  auto parsed = parse_sink_bin(
      fmt::format("queue max-size-buffers=3 ! videoconvert ! videoscale add-borders=true ! "
                  "video/x-raw,format=RGBA,width={},height={},pixel-aspect-ratio=1/1 ! appsink name=vsink",
                  width, height),
      "vsink");
  if (!parsed) return std::move(parsed).error();
  GstAppSink* sink = parsed->appsink;
  gst_app_sink_set_drop(sink, TRUE);
  gst_app_sink_set_max_buffers(sink, 1);
  sync_unless_live(sink);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = on_video_sample;
  callbacks.new_preroll = on_video_preroll;
  gst_app_sink_set_callbacks(sink, &callbacks, new FrameCallback(std::move(on_frame)),
                             destroy_callback<FrameCallback>);
  return std::move(parsed->bin);
}

Result<gst::Element> audio_sink_bin(SampleCallback on_samples) {
  auto parsed = parse_sink_bin(
      fmt::format("queue ! audioconvert ! audioresample ! "
                  "audio/x-raw,format=F32LE,rate={},channels={},layout=interleaved ! appsink name=asink",
                  audio_rate, audio_channels),
      "asink");
  if (!parsed) return std::move(parsed).error();
  sync_unless_live(parsed->appsink);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = on_audio_sample;
  gst_app_sink_set_callbacks(parsed->appsink, &callbacks, new SampleCallback(std::move(on_samples)),
                             destroy_callback<SampleCallback>);
  return std::move(parsed->bin);
}

std::optional<picture::Frame> sample_to_frame(GstSample* sample) {
  GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
  GstVideoInfo info;
  if (!caps || !gst_video_info_from_caps(&info, caps)) return std::nullopt;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!buffer) return std::nullopt;
  const std::uint32_t width = GST_VIDEO_INFO_WIDTH(&info);
  const std::uint32_t height = GST_VIDEO_INFO_HEIGHT(&info);
  // A buffer that describes its own rows (padding added by its producer) is read by that layout.
  gint signed_stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  std::uint64_t offset = GST_VIDEO_INFO_PLANE_OFFSET(&info, 0);
  if (const GstVideoMeta* meta = gst_buffer_get_video_meta(buffer)) {
    signed_stride = meta->stride[0];
    offset = meta->offset[0];
  }
  const auto bytes = picture_bytes(width, height);
  const std::uint64_t row = std::uint64_t{width} * 4;
  if (!bytes || signed_stride < 0 || static_cast<std::uint64_t>(signed_stride) < row) return std::nullopt;
  const auto stride = static_cast<std::uint64_t>(signed_stride);

  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return std::nullopt;
  std::optional<picture::Frame> frame;
  if (height > 0 && offset + (height - 1) * stride + row > map.size) {
    // Rows that would end past the mapped bytes: no picture.
  } else if (stride == row) {
    const std::uint8_t* begin = map.data + offset;
    frame = picture::Frame{std::vector<std::uint8_t>(begin, begin + *bytes), width, height};
  } else {
    frame = picture::Frame{{}, width, height};
    frame->data.reserve(*bytes);
    for (std::uint32_t y = 0; y < height; ++y) {
      const std::uint8_t* begin = map.data + offset + y * stride;
      frame->data.insert(frame->data.end(), begin, begin + row);
    }
  }
  gst_buffer_unmap(buffer, &map);
  return frame;
}

}  // namespace zelvan::media::sinks
