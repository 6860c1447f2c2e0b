/*
 * Runs a GStreamer pipeline that composes SRT sources and feeds the result to a stream output, a
 * recording output and an appsink. The pipeline is first built as text: the mixing part and the
 * sources, then both output descriptions rewired to draw from the tees. Peer::start parses and
 * plays it, and from then on each picture reaching the appsink has its time code read and passed
 * to the ProgramLog, until finish() drains the pipeline.
 */
#include "live_timing/peer.hpp"

#include <gst/app/gstappsink.h>

#include <fmt/format.h>

#include "live_timing/reader.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::studio::live_timing {
namespace {

// `description` with its appsrc `name` replaced by a branch of the tee `tee`, so the rest (the
// studio's queue, converter, encoder, muxer and sink) is kept as the studio runs it. The queue
// gives the branch a thread of its own, as the appsrc does in the studio: without it the
// compositor's thread would run both encoders in turn.
Result<std::string> fed_from(std::string description, std::string_view name, std::string_view tee,
                             std::string_view renamed) {
  const std::string head = fmt::format("appsrc name={}", name);
  const auto at = description.find(head);
  const auto end = at == std::string::npos ? at : description.find(" ! ", at);
  // A missing appsrc carries npos into `end`, so this one test covers both failed searches.
  if (end == std::string::npos) return Error(fmt::format("no {} in the output description", head));
  // The appsrc's properties go too, up to its first " ! ". With prefix "s", "appsrc name=vsrc ...
  // ! " becomes "vt. ! queue ! identity name=svsrc ! ".
  description.replace(at, end - at, fmt::format("{}. ! queue ! identity name={}", tee, renamed));
  return description;
}

// The description of one output target fed from the compositor's and the mixer's tees, its
// element names prefixed so that two can share a pipeline.
Result<std::string> output_branch(const media::OutputTarget& target, const media::OutputConfig& config,
                                  std::string_view prefix) {
  auto description = media::output::pipeline_description(target, config);
  if (!description) return std::move(description).error();
  auto video = fed_from(std::move(*description), "vsrc", "vt", fmt::format("{}vsrc", prefix));
  if (!video) return std::move(video).error();
  auto both = fed_from(std::move(*video), "asrc", "at", fmt::format("{}asrc", prefix));
  if (!both) return std::move(both).error();
  std::string out = std::move(*both);
  // The muxer's definition and the links to it must be renamed alike: with prefix "r", "name=mux"
  // becomes "name=rmux" and " mux." becomes " rmux.". The leading space keeps the second pattern
  // from matching the end of a longer name.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"name=mux", fmt::format("name={}mux", prefix)},
                                 {" mux.", fmt::format(" {}mux.", prefix)}}) {
    for (auto at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
      out.replace(at, from.size(), to);
  }
  return out;
}

}  // namespace

Result<std::string> peer_description(const PeerSetup& setup) {
  const auto& c = setup.stream_config;
  // Source 0 is drawn over source 1, as its zorder is higher. The leaky queue and drop=true
  // discard old pictures when the callback falls behind, so that measuring does not hold back the
  // tee; sync=false hands pictures over as they arrive instead of at their timestamps.
  std::string text = fmt::format(
      "compositor name=comp background=black sink_0::zorder=1 sink_1::zorder=0 ! "
      "video/x-raw,format=I420,width={0},height={1},framerate={2}/1 ! tee name=vt "
      "audiomixer name=amix ! audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved ! tee name=at "
      "vt. ! queue max-size-buffers=3 leaky=downstream ! appsink name=program sync=false max-buffers=3 drop=true ",
      c.width, c.height, c.fps);
  for (std::size_t i = 0; i < setup.sources.size(); ++i) {
    text += fmt::format(
        "srtsrc uri=\"srt://127.0.0.1:{0}\" ! tsdemux name=d{1} "
        "d{1}. ! h264parse ! queue ! avdec_h264 ! videoconvert ! videoscale ! "
        "video/x-raw,format=I420,width={2},height={3} ! comp.sink_{1} ",
        setup.sources[i], i, c.width, c.height);
    // Only the program source is heard.
    text += i == 0 ? "d0. ! aacparse ! queue ! avdec_aac ! audioconvert ! audioresample ! amix.sink_0 "
                   : fmt::format("d{}. ! aacparse ! queue ! fakesink sync=false ", i);
  }
  auto stream = output_branch(setup.stream, setup.stream_config, "s");
  if (!stream) return std::move(stream).error();
  auto record = output_branch(setup.record, setup.record_config, "r");
  if (!record) return std::move(record).error();
  return text + *stream + " " + *record;
}

Result<std::unique_ptr<Peer>> Peer::start(const PeerSetup& setup, ProgramLog& program) {
  auto description = peer_description(setup);
  if (!description) return std::move(description).error();
  auto parsed = media::gst::parse_pipeline(*description);
  if (!parsed) return Error("peer pipeline: " + parsed.error().message());
  std::unique_ptr<Peer> peer(new Peer(program));
  peer->pipeline_ = media::gst::Pipeline(std::move(*parsed));
  const auto sink = media::gst::Element::adopt(gst_bin_get_by_name(GST_BIN(peer->pipeline_.get()), "program"));
  // The callback gets a raw pointer to the peer, which stays valid when the unique_ptr is moved.
  // It is set before PLAYING so that the first picture is not missed.
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = [](GstAppSink* s, gpointer self) { return picture(GST_ELEMENT(s), self); };
  gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, peer.get(), nullptr);
  peer->started_ns_ = now_ns();
  // Only an immediate failure is caught here; a state change still under way counts as started.
  if (gst_element_set_state(peer->pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    return Error("peer: " + media::gst::bus_error_text(peer->pipeline_.bus().get()));
  return peer;
}

GstFlowReturn Peer::picture(GstElement* sink, gpointer self) {
  // Taken before the pull and the reading of the code, so their cost does not add to the measured
  // latency.
  const std::int64_t seen = now_ns();
  const auto sample = media::gst::Sample::adopt(gst_app_sink_pull_sample(GST_APP_SINK(sink)));
  if (!sample) return GST_FLOW_EOS;
  // A picture that yields no reading is not logged, but the flow goes on.
  if (const auto code = read_sample(sample.get())) static_cast<Peer*>(self)->program_.saw(seen, *code);
  return GST_FLOW_OK;
}

void Peer::finish() {
  if (!pipeline_) return;
  // Taken before the end of stream is sent, so the drain below is not counted.
  finished_ns_ = now_ns();
  gst_element_send_event(pipeline_.get(), gst_event_new_eos());
  const auto bus = pipeline_.bus();
  // Waits until the end of stream has passed through the sinks, which lets the muxers finish their
  // output before the stop. An error or ten seconds also ends the wait.
  media::gst::Message::adopt(
      gst_bus_timed_pop_filtered(bus.get(), 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
  pipeline_.stop();
}

// The appsink's callback uses this object, so the pipeline is stopped before the members are
// destroyed.
Peer::~Peer() { pipeline_.stop(); }

}  // namespace zelvan::studio::live_timing
