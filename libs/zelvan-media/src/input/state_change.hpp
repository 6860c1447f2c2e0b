#pragma once
// State changes of input pipelines that report GStreamer's own reason on failure.
#include <fmt/format.h>
#include <gst/gst.h>

#include "zelvan/media/gst.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::media {

// The ERROR message that `element`'s bus received, or `fallback` when there is none: a state
// change itself returns only a code, the reason ("Cannot identify device …") is on the bus.
inline Error bus_reason(GstElement* element, std::string fallback) {
  gst::Bus bus = gst::Bus::adopt(gst_element_get_bus(element));
  std::string reason = bus ? gst::bus_error_text(bus.get(), GST_SECOND) : std::string();
  return Error(reason.empty() ? std::move(fallback) : std::move(reason));
}

inline Status set_state_or_reason(GstElement* element, GstState state) {
  if (gst_element_set_state(element, state) != GST_STATE_CHANGE_FAILURE) return ok_status();
  return bus_reason(element, fmt::format("the pipeline did not reach the {} state", gst_element_state_get_name(state)));
}

}  // namespace zelvan::media
