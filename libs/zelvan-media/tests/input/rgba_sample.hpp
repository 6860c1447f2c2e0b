#pragma once
// Made-up RGBA video samples for sample_to_frame (its tests and its benchmark).
#include <algorithm>
#include <cstdint>
#include <gst/video/video.h>

#include "zelvan/media/gst.hpp"

namespace zelvan::media::testing {

// An RGBA sample of width × height whose rows are `stride` bytes apart, every byte of row y
// equal to y (mod 256) and the padding bytes 0xEE. `with_meta` describes the rows in a video
// meta (how a producer declares padding); `buffer_bytes` cuts the buffer short when smaller.
inline gst::Sample rgba_sample(std::uint32_t width, std::uint32_t height, std::uint32_t stride, bool with_meta,
                               std::size_t buffer_bytes = SIZE_MAX) {
  const std::size_t size = std::min<std::size_t>(std::size_t{stride} * height, buffer_bytes);
  const gst::Buffer buffer = gst::Buffer::adopt(gst_buffer_new_allocate(nullptr, size, nullptr));
  GstMapInfo map;
  gst_buffer_map(buffer.get(), &map, GST_MAP_WRITE);
  for (std::size_t i = 0; i < size; ++i)
    map.data[i] = (i % stride) < std::size_t{width} * 4 ? static_cast<std::uint8_t>(i / stride) : 0xEE;
  gst_buffer_unmap(buffer.get(), &map);
  if (with_meta) {
    gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
    gint strides[GST_VIDEO_MAX_PLANES] = {static_cast<gint>(stride)};
    gst_buffer_add_video_meta_full(buffer.get(), GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_RGBA, width, height, 1,
                                   offsets, strides);
  }
  const gst::Caps caps = gst::Caps::adopt(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", "width",
                                                              G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr));
  // The sample takes its own references to the buffer and the caps.
  return gst::Sample::adopt(gst_sample_new(buffer.get(), caps.get(), nullptr, nullptr));
}

}  // namespace zelvan::media::testing
