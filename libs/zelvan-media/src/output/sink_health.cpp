/*
 * Judges a running stream by the counters its sink publishes, and a recording by looking up its
 * path. Both stream checks fetch the sink's "stats" structure anew on each call and read fields
 * from it by name. The SRT check also compares with its previous calls, so one object must follow
 * one sink.
 */
#include "output/sink_health.hpp"

#include <string>
#include <system_error>

namespace zelvan::media::output {

namespace {

using namespace std::chrono_literals;

constexpr auto silent_receiver = 2s;

gst::Structure stats_of(GstElement* sink) {
  GstStructure* stats = nullptr;
  g_object_get(sink, "stats", &stats, nullptr);
  return gst::Structure::adopt(stats);
}

// Tests the stored type before reading, since a mismatched getter would fail; a missing field or
// another type reads as 0.
std::int64_t integer_field(const GstStructure* s, const char* name) {
  const GValue* v = gst_structure_get_value(s, name);
  if (!v) return 0;
  if (G_VALUE_HOLDS_INT64(v)) return g_value_get_int64(v);
  if (G_VALUE_HOLDS_UINT64(v)) return static_cast<std::int64_t>(g_value_get_uint64(v));
  if (G_VALUE_HOLDS_INT(v)) return g_value_get_int(v);
  if (G_VALUE_HOLDS_UINT(v)) return g_value_get_uint(v);
  return 0;
}

}  // namespace

gst::Element find_by_factory(GstElement* pipeline, std::string_view factory) {
  if (!GST_IS_BIN(pipeline)) return {};
  GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  gst::Element found;
  const std::string wanted(factory);
  for (bool more = true; more && !found;) {
    switch (gst_iterator_next(it, &item)) {
      case GST_ITERATOR_OK: {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* made_by = gst_element_get_factory(element);
        // The reset below drops the value's reference, so the result takes its own.
        if (made_by && wanted == GST_OBJECT_NAME(made_by)) found = gst::Element::ref(element);
        g_value_reset(&item);
        break;
      }
      case GST_ITERATOR_RESYNC:
        gst_iterator_resync(it);
        break;
      default:
        more = false;
        break;
    }
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return found;
}

bool SrtReception::received(GstElement* sink, std::chrono::steady_clock::time_point now) {
  const gst::Structure stats = stats_of(sink);
  if (!stats) return false;
  if (const GValue* callers = gst_structure_get_value(stats.get(), "callers")) {
    // Listener mode: one entry per connected caller.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return G_VALUE_TYPE(callers) == g_value_array_get_type() && g_value_get_boxed(callers) &&
           static_cast<GValueArray*>(g_value_get_boxed(callers))->n_values > 0;
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  // Without a connection the statistics hold only the running byte total.
  if (!gst_structure_has_field(stats.get(), "packets-sent")) {
    // Forgetting the count makes the first look at a new connection pass and restart the 2 s.
    acks_.reset();
    return false;
  }
  const std::int64_t acks = integer_field(stats.get(), "packet-ack-received");
  const std::int64_t sent = integer_field(stats.get(), "packets-sent");
  if (!acks_ || *acks_ != acks) {
    acks_ = acks;
    sent_at_acks_ = sent;
    acks_changed_ = now;
    return true;
  }
  // If the count last changed at 10 s with 900 packets sent, 950 sent passes at 11.9 s and fails
  // at 12 s; an unchanged 900 passes, as nothing new awaits an answer.
  return !(sent != sent_at_acks_ && now - acks_changed_ >= silent_receiver);
}

bool rtmp_published(GstElement* sink) {
  const gst::Structure stats = stats_of(sink);
  return stats && integer_field(stats.get(), "out-bytes-total") > 0;
}

bool file_gone(const std::filesystem::path& path) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  // A missing path leaves ec clear; a look-up that fails sets it and does not count as gone.
  return !exists && !ec;
}

}  // namespace zelvan::media::output
