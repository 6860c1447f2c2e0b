#pragma once
// What the bus watcher of an output learns from its sinks besides their messages: whether a
// stream's receiver is there, whether an RTMP stream had been published before it failed, and
// whether a recording's file still exists.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gst/gst.h>
#include <optional>
#include <string_view>

#include "zelvan/media/gst.hpp"

namespace zelvan::media::output {

// The first element of `pipeline` made by the factory `factory`, or empty.
gst::Element find_by_factory(GstElement* pipeline, std::string_view factory);

// Follows an SRT sink's statistics. Nobody receives while the sink has no connection (it then
// tries to reconnect on its own, posting only warnings) or while the receiver's acknowledgements
// have stopped for 2 s though packets still go out: SRT itself gives a silent peer up only after
// 5 s. A listening sink is received while at least one caller is connected.
class SrtReception {
 public:
  bool received(GstElement* sink, std::chrono::steady_clock::time_point now);

 private:
  std::optional<std::int64_t> acks_;  // acknowledgements counted at the last change
  std::int64_t sent_at_acks_ = 0;     // packets sent when they last changed
  std::chrono::steady_clock::time_point acks_changed_;
};

// Whether an RTMP sink had published its stream, so that its failure is a lost connection rather
// than a refusal: "rtmp2sink" counts bytes only on a connection whose publish the server took.
bool rtmp_published(GstElement* sink);

// Whether a recording's file has vanished (deleted, or its folder deleted) while being written:
// the muxer would go on writing into a file that no folder holds any more.
bool file_gone(const std::filesystem::path& path);

}  // namespace zelvan::media::output
