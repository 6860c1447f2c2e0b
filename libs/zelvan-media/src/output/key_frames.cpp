#include "output/key_frames.hpp"

#include <gst/video/video.h>

namespace zelvan::media::output {
namespace {

struct KeyFrameClock {
  GstClockTime interval;
  GstClockTime next = 0;  // touched only on the encoder's streaming thread
};

GstPadProbeReturn ask_when_due(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
  auto* clock = static_cast<KeyFrameClock*>(data);
  const GstClockTime pts = GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info));
  if (!GST_CLOCK_TIME_IS_VALID(pts) || pts < clock->next) return GST_PAD_PROBE_OK;
  clock->next = pts + clock->interval;
  // Sent just before this picture reaches the encoder, so this picture is the key frame.
  gst_pad_send_event(pad, gst_video_event_new_downstream_force_key_unit(GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE,
                                                                         GST_CLOCK_TIME_NONE, TRUE, 0));
  return GST_PAD_PROBE_OK;
}

}  // namespace

void ask_key_frames_every(GstElement* encoder, GstClockTime interval) {
  GstPad* sink = gst_element_get_static_pad(encoder, "sink");
  if (!sink) return;
  gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_BUFFER, ask_when_due, new KeyFrameClock{interval},
                    [](gpointer data) { delete static_cast<KeyFrameClock*>(data); });
  gst_object_unref(sink);
}

}  // namespace zelvan::media::output
