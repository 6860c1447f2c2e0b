#include "zelvan/media/gst.hpp"

#include <fmt/format.h>

namespace zelvan::media::gst {

Result<Element> parse_pipeline(const std::string& description) {
  GError* err = nullptr;
  Element element = Element::sink(gst_parse_launch(description.c_str(), &err));
  const GErrorPtr error = GErrorPtr::adopt(err);
  // A description naming a missing element still gives a partial pipeline, with the error.
  if (error || !element) return Error(error ? error->message : "could not build the pipeline");
  return element;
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
  const Message m = Message::adopt(gst_bus_timed_pop_filtered(bus, timeout, GST_MESSAGE_ERROR));
  return m ? bus_error(m.get()).text : std::string();
}

}  // namespace zelvan::media::gst
