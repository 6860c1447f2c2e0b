#include "input/element_setup.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gst/base/gstbaseparse.h>

#include "zelvan/picture/picture_file.hpp"

namespace zelvan::media {
namespace {

// Larger pictures are refused before they are decoded: a file that claims a 16000 × 16000 stream
// would take seconds and gigabytes for every picture.
constexpr std::uint64_t max_video_pixels = picture::max_picture_pixels;

GstPadProbeReturn refuse_huge_caps(GstPad* pad, GstPadProbeInfo* info, gpointer) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  GstCaps* caps = nullptr;
  gst_event_parse_caps(event, &caps);
  const GstStructure* s = caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
  gint width = 0, height = 0;
  if (!s || !gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height) ||
      std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0)) <= max_video_pixels)
    return GST_PAD_PROBE_OK;
  GstElement* decoder = gst_pad_get_parent_element(pad);
  if (!decoder) return GST_PAD_PROBE_DROP;
  GError* error = g_error_new(GST_STREAM_ERROR, GST_STREAM_ERROR_FORMAT,
                              "the video is %d × %d pixels; at most 8192 × 8192 are played", width, height);
  gst_element_post_message(decoder, gst_message_new_error(GST_OBJECT(decoder), error, nullptr));
  g_error_free(error);
  gst_object_unref(decoder);
  return GST_PAD_PROBE_DROP;
}

bool is_picture_decoder(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const gchar* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
  return klass && std::strstr(klass, "Decoder") && (std::strstr(klass, "Video") || std::strstr(klass, "Image"));
}

bool is_aac_parser(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  return factory && GST_IS_BASE_PARSE(element) &&
         std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "aacparse") == 0;
}

void add_sink_probe(GstElement* element, GstPadProbeType type, GstPadProbeCallback probe) {
  if (GstPad* sink = gst_element_get_static_pad(element, "sink")) {
    // The pad belongs to the element, so the probe may borrow the element for the pad's life.
    gst_pad_add_probe(sink, type, probe, element, nullptr);
    gst_object_unref(sink);
  }
}

// While looking for sync, the AAC parser waits for a whole frame and the next one's header
// (10 bytes, its own starting minimum), then keeps that frame's size as its minimum input once
// in sync. After a loud frame of 500 bytes, quiet frames of 13 bytes then wait in the parser
// until 500 bytes have come: most of a second of a live source's sound, late in bursts. In sync,
// the header is all it needs to see first.
constexpr guint aac_header_bytes = 10;

GstPadProbeReturn keep_parser_prompt(GstPad*, GstPadProbeInfo*, gpointer element) {
  // Runs on the streaming thread just before the parser's own chain function, so the parser is
  // not reading its minimum meanwhile.
  auto* parser = GST_BASE_PARSE(element);
  if (!GST_BASE_PARSE_LOST_SYNC(parser)) gst_base_parse_set_min_frame_size(parser, aac_header_bytes);
  return GST_PAD_PROBE_OK;
}

}  // namespace

void set_up_element(GstElement* element) {
  if (is_picture_decoder(element)) add_sink_probe(element, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, refuse_huge_caps);
  if (is_aac_parser(element))
    add_sink_probe(element, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                   keep_parser_prompt);
}

}  // namespace zelvan::media
