/*
 * Runs a GStreamer pipeline that encodes a test picture and has hlssink2 cut it into segments with
 * a playlist. The pipeline is built from text, given its output paths, played until it ends or
 * fails, and then shut down.
 */
#include "hls_set.hpp"

#include <gst/gst.h>

#include <memory>
#include <string>

namespace zelvan::studio::remote::testing {
namespace {

constexpr GstClockTime run_limit = 60 * GST_SECOND;

struct Unref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};

// x264 when there is one, else OpenH264: Debian ships both in different plugin sets.
const char* h264_encoder() {
  // The find call hands over a reference, which is released at once because only the plugin's
  // presence matters.
  GstElementFactory* x264 = gst_element_factory_find("x264enc");
  if (!x264) return "openh264enc gop-size=30";
  gst_object_unref(x264);
  // Either encoder makes a key frame at least every 30 frames, one second at 30 frames a second,
  // so a segment can start at each one-second target.
  return "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30";
}

}  // namespace

bool write_hls_set(const std::filesystem::path& folder) {
  gst_init(nullptr, nullptr);
  // 60 frames at 30 a second make two seconds, hence two segments; the zero limits keep every
  // segment on disk and in the playlist.
  const std::string description =
      std::string("videotestsrc num-buffers=60 ! video/x-raw,width=320,height=180,framerate=30/1 ! ") +
      h264_encoder() + " ! h264parse ! hlssink2 target-duration=1 max-files=0 playlist-length=0 name=sink";
  GError* error = nullptr;
  const std::unique_ptr<GstElement, Unref> pipeline(gst_parse_launch(description.c_str(), &error));
  if (error) {
    g_error_free(error);
    return false;
  }
  const std::unique_ptr<GstElement, Unref> sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
  // Set as properties, not in the description, so the folder's name is never parsed.
  g_object_set(sink.get(), "location", (folder / "segment%05d.ts").c_str(), "playlist-location",
               (folder / "live.m3u8").c_str(), nullptr);
  if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return false;
  const std::unique_ptr<GstBus, Unref> bus(gst_element_get_bus(pipeline.get()));
  // No message within the limit gives null, which counts as not finished.
  GstMessage* message = gst_bus_timed_pop_filtered(bus.get(), run_limit,
                                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool finished = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message) gst_message_unref(message);
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  return finished;
}

}  // namespace zelvan::studio::remote::testing
