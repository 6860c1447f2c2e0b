/*
 * Turns a pipeline text into a running GStreamer playback pipeline and feeds it sound. The element
 * name "src" ties the steps together: the text gives it to the application source,
 * start_headphones looks it up after parsing, and push sends its buffers into the element found.
 * The GstHeadphones is made last, after the change to PLAYING was accepted, so a failed start
 * leaves nothing to push to.
 */
#include "engine/gst_headphones.hpp"

#include <gst/app/gstappsrc.h>

#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "engine/audio/processing.hpp"

namespace zelvan::studio {

static_assert(std::endian::native == std::endian::little, "the headphone caps say F32LE");

std::string headphone_pipeline_text() {
  return fmt::format(
      "appsrc name=src is-live=true format=time do-timestamp=true "
      "caps=audio/x-raw,format=F32LE,rate={},channels={},layout=interleaved ! "
      "queue leaky=downstream max-size-time=200000000 ! audioconvert ! audioresample ! "
      "autoaudiosink sync=false",
      audio_rate, 2);
}

Result<std::unique_ptr<GstHeadphones>> start_headphones(const std::string& text) {
  gst_init(nullptr, nullptr);  // does nothing once GStreamer is set up
  auto parsed = media::gst::parse_pipeline(text);
  if (!parsed) return std::move(parsed).error();
  media::gst::Pipeline pipeline(std::move(parsed).value());
  // GStreamer can parse a text of one element into that bare element, which the GST_BIN cast below
  // must not get.
  if (!GST_IS_PIPELINE(pipeline.get())) return Error("pipeline");
  auto src = media::gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "src"));
  if (!src || !GST_IS_APP_SRC(src.get())) return Error("pipeline");
  if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    std::string why = media::gst::bus_error_text(pipeline.bus().get());
    return Error(why.empty() ? "the headphone pipeline could not start playing" : why);
  }
  return std::make_unique<GstHeadphones>(std::move(src), std::move(pipeline));
}

void GstHeadphones::push(std::span<const float> sound) {
  const std::size_t bytes = sound.size_bytes();
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
  if (!buffer) return;
  // Copies the samples, so the caller may reuse its memory once push returns.
  gst_buffer_fill(buffer, 0, sound.data(), bytes);
  // Takes the buffer; a flushing or stopped source drops it.
  gst_app_src_push_buffer(GST_APP_SRC(src_.get()), buffer);
}

}  // namespace zelvan::studio
