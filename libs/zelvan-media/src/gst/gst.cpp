/*
 * Turns pipeline descriptions into owned elements and GStreamer error messages into plain strings,
 * with both parse functions handing their raw element and GError to one helper that decides
 * between success and failure.
 */
#include "zelvan/media/gst.hpp"

#include <fmt/format.h>

namespace zelvan::media::gst {

namespace {

// What a parser gave: a description naming a missing element still gives a partial pipeline,
// with the error.
Result<Element> parsed(GstElement* element, GError* err) {
  Element owned = Element::sink(element);
  const GErrorPtr error = GErrorPtr::adopt(err);
  if (error || !owned) return Error(error ? error->message : "could not build the pipeline");
  return owned;
}

}  // namespace

Result<Element> parse_pipeline(const std::string& description) {
  GError* err = nullptr;
  GstElement* element = gst_parse_launch(description.c_str(), &err);
  return parsed(element, err);
}

Result<Element> parse_bin(const std::string& description) {
  GError* err = nullptr;
  // TRUE gives the bin ghost pads for its unlinked pads, so that it can be linked like a single
  // element.
  GstElement* element = gst_parse_bin_from_description(description.c_str(), TRUE, &err);
  return parsed(element, err);
}

std::string BusError::with_debug() const { return debug.empty() ? text : fmt::format("{} ({})", text, debug); }

BusError bus_error(GstMessage* message) {
  GError* err = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &err, &debug);
  const GErrorPtr error = GErrorPtr::adopt(err);
  return BusError{error ? error->message : "unknown error", take_string(debug)};
}

std::string bus_error_text(GstBus* bus, GstClockTime timeout) {
  // The filtered pop discards other messages that come before the error; when the timeout passes
  // without one, the result is the empty string.
  const Message m = Message::adopt(gst_bus_timed_pop_filtered(bus, timeout, GST_MESSAGE_ERROR));
  return m ? bus_error(m.get()).text : std::string();
}

}  // namespace zelvan::media::gst
